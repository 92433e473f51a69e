// Jack sensing driven by the Application's own polling tick on the in-process
// simulated codec: the sense oscillator ticks before the manager, so a
// microphone is measured from the second tick and named at the seventh; the
// tone is asked of the driver; a driver that goes away mid-run is noticed once
// and sensing resumes when it answers again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VexoSrv/core/application.h"
#include "VexoSrv/sensing/jacks.h"
#include "driver/command_set.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::Ref;
using kdrv22a_sim::DeviceKind;

// Default board: simulator jack 2 and the Application's third jack are the
// rear-pink socket on pin 5, which measures but has no headphone drive.
constexpr int kRearPink = 2;
const std::string kMicFound = "JackChange 0 2 1";

class ApplicationSensingTest : public ApplicationTest {
 protected:
  Ref<Application> Start() {
    UseBoard({});
    Ref<Application> app = InitApp();
    EXPECT_SUCCEEDED(app->put_PollingPeriod(500));
    Ref<IJack> jack = app->jacks()->at(kRearPink);
    EXPECT_SUCCEEDED(jack->put_Notify(jsbmAll));
    EXPECT_SUCCEEDED(jack->put_AutoConfigure(jsbmAll));
    app->Tick();  // the sockets' first reading
    sink_->events.clear();
    return app;
  }
  static eJSMState State(Application& app) {
    Ref<IJackSenseMgr> manager;
    EXPECT_SUCCEEDED(app.get_JackSenseMgr(&manager));
    eJSMState state = jsmIdle;
    EXPECT_SUCCEEDED(manager->get_State(&state));
    return state;
  }
  int ToneRequests() const {
    return static_cast<int>(std::count_if(recorder_->sent.begin(), recorder_->sent.end(), [](const SentRequest& r) {
      return r.code == driver::IOCTL_PLUGIN_SET_CTRLS;
    }));
  }
  size_t Count(const std::string& event) const {
    return static_cast<size_t>(std::count(sink_->events.begin(), sink_->events.end(), event));
  }
};

TEST_F(ApplicationSensingTest, AMicrophoneIsNamedAtTheSeventhTickAndTheRunEndsTwoTicksLater) {
  Ref<Application> app = Start();
  ASSERT_EQ(State(*app), jsmIdle);
  const int tonesBefore = ToneRequests();
  ASSERT_TRUE(simulated_->Plug(kRearPink, {DeviceKind::kMicrophone, 0}));

  const eJSMState states[] = {jsmStarting, jsmRunning, jsmRunning, jsmRunning, jsmRunning,
                              jsmRunning,  jsmRunning, jsmStopping, jsmIdle};
  int tick = 1;
  for (const eJSMState expected : states) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    app->Tick();
    EXPECT_EQ(State(*app), expected);
    EXPECT_EQ(Count(kMicFound), tick >= 7 ? 1U : 0U);
    ++tick;
  }
  EXPECT_EQ(ToneRequests() - tonesBefore, 2) << "the driver's tone on at tick 1 and off at tick 8";
}

TEST_F(ApplicationSensingTest, ADriverGoneMidRunIsReportedOnceAndAPlugStillInIsSensedWhenItReturns) {
  Ref<Application> app = Start();
  ASSERT_TRUE(simulated_->Plug(kRearPink, {DeviceKind::kMicrophone, 0}));
  for (int tick = 0; tick < 3; ++tick) app->Tick();
  ASSERT_EQ(State(*app), jsmRunning);

  simulated_->Stop();
  for (int tick = 0; tick < 10; ++tick) app->Tick();
  EXPECT_EQ(Count("Terminated 1"), 1U);
  EXPECT_EQ(State(*app), jsmIdle) << "the socket cannot be read and counts as empty";
  EXPECT_EQ(Count(kMicFound), 0U);

  simulated_->Resume();
  for (int tick = 0; tick < 12 && Count(kMicFound) == 0; ++tick) app->Tick();
  EXPECT_EQ(Count("Terminated 2"), 1U);
  EXPECT_EQ(Count(kMicFound), 1U);
}

TEST_F(ApplicationTest, ADriverGoneAwayDoesNotUndockTheDock) {
  UseBoard({"docking"});
  simulated_->SetDocked(true);
  Ref<Application> app = InitApp();
  ASSERT_SUCCEEDED(app->put_DockSupport(dockBios));
  EXPECT_SUCCEEDED(app->put_PollingPeriod(500));
  app->Tick();
  auto dockState = [&] {
    Disconnects state = discNormal;
    EXPECT_SUCCEEDED(app->codecs()->at(1)->get_Disconnected(&state));
    return state;
  };
  ASSERT_EQ(dockState(), discNormal);

  simulated_->Stop();
  for (int tick = 0; tick < 3; ++tick) app->Tick();
  EXPECT_EQ(dockState(), discNormal) << "an unreadable BIOS word is not a dock taken away";
  simulated_->Resume();
  app->Tick();
  EXPECT_EQ(dockState(), discNormal);
}

}  // namespace
}  // namespace vexosrv::testing
