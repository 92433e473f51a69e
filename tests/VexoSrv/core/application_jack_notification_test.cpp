// A jack's notification through a whole Application on the default board: the
// jack-changed event reaches every subscriber, the "not supported" alert is
// validated by the Application and goes no further, and with the owner's
// notification switched off nothing is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VexoSrv/sensing/jack.h"
#include "automation/status.h"
#include "tests/VexoSrv/core/application_test_env.h"

namespace vexosrv::testing {
namespace {

using automation::Ref;
using automation::S_OK;

TEST_F(ApplicationTest, ANotifiedMicrophoneReachesTheSubscribersAsAJackChangeAndTheAlertStaysInside) {
  auto app = InitApp();
  Ref<IJack> rearPink = app->jacks()->at(2);  // the default board's rear-pink jack
  ASSERT_EQ(rearPink->put_Notify(jsbmMic), S_OK);
  sink_->events.clear();
  ASSERT_TRUE(simulated_->Plug(2, {kdrv22a_sim::DeviceKind::kMicrophone, 0}));
  ASSERT_EQ(rearPink->ConfigureForJackSense(1), S_OK);
  JackSense sensed = jsUnknown;
  for (int attempt = 0; attempt < 6; ++attempt) {
    ASSERT_EQ(rearPink->TakeImpedanceMeasurement(), S_OK);
    ASSERT_EQ(rearPink->AnalyzeSense(&sensed), S_OK);
  }
  ASSERT_EQ(rearPink->ConfigureForJackSense(0), S_OK);
  ASSERT_EQ(sensed, jsMic);
  ASSERT_EQ(rearPink->PerformNotification(), S_OK);
  EXPECT_EQ(sink_->events, (std::vector<std::string>{"JackChange 0 2 1"}));

  sink_->events.clear();
  ASSERT_TRUE(automation::Succeeded(app->put_bNotify(0)));
  ASSERT_EQ(rearPink->PerformNotification(), S_OK);
  EXPECT_TRUE(sink_->events.empty());
}

}  // namespace
}  // namespace vexosrv::testing
