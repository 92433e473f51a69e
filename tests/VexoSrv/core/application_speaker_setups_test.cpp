// Speaker setups through a whole Application on the default board: choosing a
// speaker configuration retasks every jack to what its setup assigns, the
// alternate-jack rule settles a device given to two jacks, and a code that no
// setup uses changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VexoSrv/sensing/jack.h"
#include "automation/status.h"
#include "settings/value.h"
#include "tests/VexoSrv/core/application_test_env.h"

namespace vexosrv::testing {
namespace {

using automation::Ref;
using automation::S_OK;

// The default board's jacks in order: rear-green, rear-blue, rear-pink,
// rear-yellow, front-green, front-pink. Its setups are stereo wide (1) and
// 5.1 (2).
constexpr size_t kRearGreen = 0;
constexpr size_t kFrontGreen = 4;
constexpr size_t kJackCount = 6;

class SpeakerSetupsTest : public ApplicationTest {
 protected:
  void SetUp() override { UseBoard({.board = "default"}); }

  Ref<IJack> JackAt(Application& app, size_t position) { return app.jacks()->at(position); }
  std::vector<JackSense> Configurations(Application& app) {
    std::vector<JackSense> all;
    for (size_t k = 0; k < app.jacks()->size(); ++k) {
      JackSense c = jsUnknown;
      EXPECT_EQ(JackAt(app, k)->get_Configuration(&c), S_OK);
      all.push_back(c);
    }
    return all;
  }
  // The same device in the first setup for rear-green and front-green, the
  // latter being the alternate jack for it.
  void ShareInFirstSetup(Application& app, JackSense device) {
    ASSERT_EQ(JackAt(app, kRearGreen)->put_SpkrSetupConfig(0, device), S_OK);
    ASSERT_EQ(JackAt(app, kFrontGreen)->put_SpkrSetupConfig(0, device), S_OK);
    ASSERT_EQ(JackAt(app, kFrontGreen)->put_AlternateDevice(static_cast<JackSenseBitmaps>(1 << device)), S_OK);
  }
};

TEST_F(SpeakerSetupsTest, EveryJackBecomesWhatTheChosenSetupAssignsIt) {
  auto app = InitApp();
  ASSERT_EQ(app->jacks()->size(), kJackCount);
  ASSERT_EQ(app->put_SpeakerConfig(kSpkrCfg5Point1), S_OK);
  EXPECT_EQ(Configurations(*app),
            (std::vector<JackSense>{jsSpkr, jsSurround, jsMic, jsCenterLFE, jsHeadphone, jsMic}));
  JackSense onPin = jsUnknown;
  Ref<IPin> pin;
  ASSERT_EQ(JackAt(*app, 1)->get_Pin(&pin), S_OK);
  ASSERT_TRUE(pin);
  ASSERT_EQ(pin->get_Configuration(&onPin), S_OK);
  EXPECT_EQ(onPin, jsSurround) << "the jack's pin follows";

  // Stereo leaves rear-yellow (not in the setup) as it was.
  ASSERT_EQ(app->put_SpeakerConfig(kSpkrCfgStereoWide), S_OK);
  EXPECT_EQ(Configurations(*app),
            (std::vector<JackSense>{jsSpkr, jsLineIn, jsMic, jsCenterLFE, jsHeadphone, jsMic}));
}

TEST_F(SpeakerSetupsTest, ACodeNoSetupUsesChangesNothing) {
  // A third setup is stored but not counted.
  ASSERT_EQ(store_->SetValue(kRegHKLM, "JackSense2", "SpkrSetup3", settings::kTypeNumber, kSpkrCfgQuad, 4), 0);
  auto app = InitApp();
  EXPECT_EQ(app->RetaskJacksForSpeakerConfig(kSpkrCfg5Point1), 0);
  const std::vector<JackSense> before = Configurations(*app);
  for (const eSpkrConfigs code : {kSpkrCfgQuad, kSpkrCfgMono, kSpkrCfgNone}) {
    EXPECT_EQ(app->RetaskJacksForSpeakerConfig(code), -1) << code;
    EXPECT_EQ(app->put_SpeakerConfig(code), S_OK) << "the platform's configuration is set all the same";
    EXPECT_EQ(Configurations(*app), before) << code;
  }
}

TEST_F(SpeakerSetupsTest, TheAlternateSelectionChoosesWhichOfTwoJacksTakesASharedDevice) {
  struct Case {
    std::string name;
    JackSense device;
    int32_t enable;
    int32_t selected;
    JackSense rearGreen;
    JackSense frontGreen;
  };
  const std::vector<Case> cases = {
      {"the alternate enabled and selected", jsSpkr, jsbmSpkr, jsbmSpkr, jsNone, jsSpkr},
      {"selected but not enabled", jsSpkr, 0, jsbmSpkr, jsSpkr, jsNone},
      {"enabled but not selected", jsSpkr, jsbmSpkr | jsbmMic, jsbmMic, jsSpkr, jsNone},
      {"neither", jsSpkr, 0, 0, jsSpkr, jsNone},
      {"an auxiliary device is shared like any other", jsAux, jsbmAux, jsbmAux, jsNone, jsAux},
      {"... and its primary jack", jsAux, jsbmAux, 0, jsAux, jsNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto app = InitApp();
    ShareInFirstSetup(*app, c.device);
    ASSERT_EQ(app->put_AlternateDeviceEnable(static_cast<JackSenseBitmaps>(c.enable)), S_OK);
    ASSERT_EQ(app->put_AlternateDeviceSelected(static_cast<JackSenseBitmaps>(c.selected)), S_OK);
    ASSERT_EQ(app->put_SpeakerConfig(kSpkrCfgStereoWide), S_OK);
    const std::vector<JackSense> after = Configurations(*app);
    EXPECT_EQ(after[kRearGreen], c.rearGreen);
    EXPECT_EQ(after[kFrontGreen], c.frontGreen);
  }
}

TEST_F(SpeakerSetupsTest, TwoJacksGivenTheSameDeviceWithoutAnAlternateBothTakeIt) {
  // The board's stereo setup gives the microphone to rear-pink and front-pink.
  auto app = InitApp();
  ASSERT_EQ(app->put_SpeakerConfig(kSpkrCfgStereoWide), S_OK);
  const std::vector<JackSense> after = Configurations(*app);
  EXPECT_EQ(after[2], jsMic);
  EXPECT_EQ(after[5], jsMic);
}

}  // namespace
}  // namespace vexosrv::testing
