// The jacks' persisted settings through a whole Application: which jacks exist,
// how each value loads and saves under the jack's own key, and what a restart
// brings back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "VexoSrv/sensing/jack.h"
#include "automation/status.h"
#include "settings/value.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/VexoSrv/hardware/hardware_test_env.h"

namespace vexosrv::testing {
namespace {

using automation::MakeRef;
using automation::Ref;
using automation::S_OK;

// Fixture that starts from an empty machine tree, so each test writes its own jack keys and values
// before InitApp builds an Application. It then checks the result through the jacks or through
// what a save leaves in the user tree.
class JackSettingsTest : public ApplicationTest {
 protected:
  // An empty machine tree: each test installs what it needs.
  void SetUp() override { UseBoard({.board = "default", .install = false}); }

  // Writes a four-byte number into the machine tree under a key relative to the settings root.
  // Because it is a void helper, a failed ASSERT_EQ returns only from this helper, and the calling
  // test keeps running.
  void Machine(const std::string& key, const std::string& name, int32_t value) {
    ASSERT_EQ(store_->SetValue(kRegHKLM, key, name, settings::kTypeNumber, value, 4), 0);
  }
  // A jack key with the identity of a jack on pin `pin` of codec 0.
  void InstallJack(int keyNumber, int pin) { Machine(Key(keyNumber), "PinIndex", pin); }
  // Jack keys are numbered from 1, while a jack's own number starts at 0. Key(n) therefore belongs
  // to the jack numbered n-1, as the gap and intruder tests show with key 5 for jack 4 and key 11
  // for jack 10.
  static std::string Key(int keyNumber) { return "JackSense2\\Jack" + std::to_string(keyNumber); }

  // Positions follow the order in which the Application holds its jacks. They stay 0, 1, 2 even
  // when the keys have a gap, so a position is not a key number.
  Ref<IJack> JackAt(Application& app, size_t position) { return app.jacks()->at(position); }
  // The static_cast takes for granted that the object behind IJack is a concrete Jack, which owns
  // index(), the jack's own number.
  int16_t NumberOf(Application& app, size_t position) {
    return static_cast<Jack&>(*JackAt(app, position)).index();
  }
  // UserValue answers -999 when the user tree has no such value, and UserHas relies on that; a
  // stored -999 would also count as absent.
  int32_t UserJackValue(int keyNumber, const std::string& name) { return UserValue(name, Key(keyNumber)); }
  bool UserHas(int keyNumber, const std::string& name) { return UserJackValue(keyNumber, name) != -999; }
};

TEST_F(JackSettingsTest, JacksComeFromTheMachineTreeEachWithItsOwnKey) {
  // Key n gets pin n-1 and colour n+3, so positions 0, 1 and 2 should read back colours 4, 5 and 6
  // and jack numbers 0, 1 and 2.
  for (int n = 1; n <= 3; ++n) {
    InstallJack(n, n - 1);
    Machine(Key(n), "JackColor", n + 3);
  }
  {
    auto app = InitApp();
    ASSERT_EQ(app->jacks()->size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(NumberOf(*app, k), static_cast<int16_t>(k));
      JackColor color{};
      ASSERT_EQ(JackAt(*app, k)->get_Color(&color), S_OK);
      EXPECT_EQ(color, static_cast<int>(k) + 4);
    }
    // Only the jack at position 1, under key 2, changes colour. The save still has to write the
    // loaded colours of the other two.
    ASSERT_EQ(JackAt(*app, 1)->put_Color(jcPink), S_OK);
    ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  }
  // Each value lands under its jack's own key: key 2 holds the new pink, while keys 1 and 3 keep 4
  // and 6. No key 4 exists yet.
  EXPECT_EQ(UserJackValue(1, "JackColor"), 4);
  EXPECT_EQ(UserJackValue(2, "JackColor"), jcPink);
  EXPECT_EQ(UserJackValue(3, "JackColor"), 6);
  EXPECT_FALSE(UserHas(4, "PinIndex"));

  // A fourth machine key, on pin 7, written before the next start is found by the new Application
  // as a fourth jack numbered 3.
  InstallJack(4, 7);
  auto app = InitApp();
  ASSERT_EQ(app->jacks()->size(), 4u);
  EXPECT_EQ(NumberOf(*app, 3), 3);
}

TEST_F(JackSettingsTest, DeviceFlagsBuildTheSupportedBitmap) {
  struct Case {
    std::vector<std::pair<const char*, int32_t>> stored;
    int32_t bitmap;
  };
  // Each case's stored values go on a jack key of its own, and bitmap is what get_SupportedDevices
  // must report for them; nothing stored gives 0. The stored values include 0, 5 and -1 as well as
  // 1, so more than a plain 1 is checked.
  const std::vector<Case> cases = {
      {{{"Headphone", 1}, {"Spkr", 1}}, 12},
      {{}, 0},
      {{{"SupportedDevices", 1}, {"Front", 1}, {"Rear", 1}, {"Mic", 0}}, 1 | 4 | 32},
      {{{"SupportedDevices", 2}, {"Center/LFE", 5}, {"SPDIFOut", -1}}, 2 | 64 | 256},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    // Case n uses key n+1 and pin n, so it ends up at position n when the values are read back.
    const int key = static_cast<int>(n) + 1;
    InstallJack(key, static_cast<int>(n));
    for (const auto& [name, value] : cases[n].stored) Machine(Key(key), name, value);
  }
  auto app = InitApp();
  for (size_t n = 0; n < cases.size(); ++n) {
    JackSenseBitmaps devices{};
    ASSERT_EQ(JackAt(*app, n)->get_SupportedDevices(&devices), S_OK);
    EXPECT_EQ(devices, cases[n].bitmap) << "case " << n;
  }
  // The save writes each per-device flag as 0 or 1 from the bitmap. Key 1 gets Headphone 1 and Mic
  // 0, and key 3 gets Surround 1, but key 3 gets no Front or Rear even though it was loaded from
  // those names.
  ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  // Saved as 0/1 from the bitmap, without the older names.
  EXPECT_EQ(UserJackValue(1, "Headphone"), 1);
  EXPECT_EQ(UserJackValue(1, "Mic"), 0);
  EXPECT_EQ(UserJackValue(3, "Surround"), 1);
  EXPECT_FALSE(UserHas(3, "Front"));
  EXPECT_FALSE(UserHas(3, "Rear"));
}

// A machine count of 7 reads back as 4, the most speaker setups an Application keeps.
TEST_F(JackSettingsTest, MoreThanFourSpeakerSetupsLoadAsFour) {
  Machine("JackSense2", "NumSpkrSetups", 7);
  auto app = InitApp();
  int32_t count = 0;
  ASSERT_EQ(app->get_NumSpkrSetups(&count), S_OK);
  EXPECT_EQ(count, 4);
}

TEST_F(JackSettingsTest, OnlyTheCountedSpeakerSetupsAreReadAndWritten) {
  Machine("JackSense2", "NumSpkrSetups", 2);
  // SpkrSetup1 to SpkrSetup4 hold 11 to 14, but the count of 2 means only the first two matter.
  for (int n = 1; n <= 4; ++n) Machine("JackSense2", "SpkrSetup" + std::to_string(n), 10 + n);
  auto app = InitApp();
  int32_t id = 0;
  // Indexes start at 0, so index 1 is SpkrSetup2, which holds 12.
  ASSERT_EQ(app->get_SpkrSetupIDs(1, &id), S_OK);
  EXPECT_EQ(id, 12);
  ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  EXPECT_EQ(UserValue("SpkrSetup2"), 12);
  // The save writes nothing past the counted two, so SpkrSetup3 is absent from the user tree.
  EXPECT_EQ(UserValue("SpkrSetup3"), -999);
}

// Dock support is on, and the external dock jack loads as discUndocked while the front-panel jack
// stays discNormal.
TEST_F(JackSettingsTest, ADockJackWithoutItsDockLoadsDisconnected) {
  Machine("JackSense2", "DockSupport", 1);
  InstallJack(1, 0);
  Machine(Key(1), "JackLocation", jlDockExternal);
  InstallJack(2, 1);
  Machine(Key(2), "JackLocation", jlFrontPanel);
  auto app = InitApp();
  Disconnects disconnected{};
  ASSERT_EQ(JackAt(*app, 0)->get_Disconnected(&disconnected), S_OK);
  EXPECT_EQ(disconnected, discUndocked);
  ASSERT_EQ(JackAt(*app, 1)->get_Disconnected(&disconnected), S_OK);
  EXPECT_EQ(disconnected, discNormal);
}

// A load reads SetupN into configuration index N-1, and a save writes SpkrSetupConfigN. So the
// machine's SpkrSetupConfig2 is ignored, and the value put at index 3 does not come back after a
// restart.
TEST_F(JackSettingsTest, SpeakerSetupConfigurationsAreSavedUnderOneNameAndReadUnderAnother) {
  InstallJack(1, 0);
  Machine(Key(1), "Setup1", jsSurround);
  Machine(Key(1), "SpkrSetupConfig2", jsCenterLFE);  // never read back
  {
    auto app = InitApp();
    int32_t value = 0;
    ASSERT_EQ(JackAt(*app, 0)->get_SpkrSetupConfig(0, &value), S_OK);
    EXPECT_EQ(value, jsSurround);
    ASSERT_EQ(JackAt(*app, 0)->get_SpkrSetupConfig(1, &value), S_OK);
    // -1 is the value of an index with nothing loaded.
    EXPECT_EQ(value, -1);
    ASSERT_EQ(JackAt(*app, 0)->put_SpkrSetupConfig(3, jsSpkr), S_OK);
    ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  }
  EXPECT_EQ(UserJackValue(1, "SpkrSetupConfig1"), jsSurround);
  EXPECT_EQ(UserJackValue(1, "SpkrSetupConfig4"), jsSpkr);
  // The save wrote SpkrSetupConfig4 but no Setup4, so the next load has nothing to read for index
  // 3.
  EXPECT_FALSE(UserHas(1, "Setup4"));
  auto app = InitApp();
  int32_t value = 0;
  ASSERT_EQ(JackAt(*app, 0)->get_SpkrSetupConfig(3, &value), S_OK);
  EXPECT_EQ(value, -1) << "Setup4 is what a load reads";
}

// A calibration window is replaced only when both its Lo and Hi values are stored. A lone MicLo
// leaves the mic window at its start values, while the speaker and headphone pairs are taken as
// given.
TEST_F(JackSettingsTest, ACalibrationWindowNeedsBothEnds) {
  InstallJack(1, 0);
  Machine(Key(1), "MicLo", 700);
  Machine(Key(1), "SpkrLo", 6000);
  Machine(Key(1), "SpkrHi", 60000);
  Machine(Key(1), "HPLo", 400);  // low above high: taken, and it never matches
  Machine(Key(1), "HPHi", 300);
  auto app = InitApp();
  int32_t lo = 0;
  int32_t hi = 0;
  ASSERT_EQ(JackAt(*app, 0)->GetCalibrationData(jsMic, &lo, &hi), S_OK);
  // 501 to 5000 is the mic window a jack keeps when its machine key lacks MicHi.
  EXPECT_EQ(std::pair(lo, hi), std::pair(501, 5000));
  ASSERT_EQ(JackAt(*app, 0)->GetCalibrationData(jsSpkr, &lo, &hi), S_OK);
  EXPECT_EQ(std::pair(lo, hi), std::pair(6000, 60000));
  ASSERT_EQ(JackAt(*app, 0)->GetCalibrationData(jsHeadphone, &lo, &hi), S_OK);
  // The headphone pair is taken even though low 400 is above high 300.
  EXPECT_EQ(std::pair(lo, hi), std::pair(400, 300));
}

TEST_F(JackSettingsTest, TheSwitchLineTakesItsInversionFromEitherForm) {
  struct Case {
    std::vector<std::pair<const char*, int32_t>> stored;
    int32_t inverted;
  };
  // One jack per GPIO line of the codec, so each case has a line of its own.
  const std::vector<Case> cases = {
      {{{"GPIOInverted", 1}}, 1},
      {{{"GPIOPolarity", 0}}, 1},
      {{{"GPIOPolarity", 1}}, 0},
      {{}, 0},
      {{{"GPIOInverted", -1}, {"GPIOPolarity", 0}}, 1},
  };
  // There is one GPIO name per case, in case order, so this array needs at least as many entries
  // as cases.
  const GpioNames lines[] = {gpio0, gpio1, gpio2, gpio3, gpioE};
  for (size_t n = 0; n < cases.size(); ++n) {
    const int key = static_cast<int>(n) + 1;
    InstallJack(key, static_cast<int>(n));
    // GPIOSwitch chooses which line becomes the jack's switch. The inversion settings that follow
    // apply to that line.
    Machine(Key(key), "GPIOSwitch", lines[n]);
    for (const auto& [name, value] : cases[n].stored) Machine(Key(key), name, value);
  }
  auto app = InitApp();
  for (size_t n = 0; n < cases.size(); ++n) {
    Ref<IGPIO> line;
    ASSERT_EQ(JackAt(*app, n)->get_JackSwitchGpio(&line), S_OK);
    // Every case must yield a line, and every line must come out as an input, whichever inversion
    // form was stored.
    ASSERT_TRUE(line);
    int32_t inverted = -1;
    int32_t input = -1;
    ASSERT_EQ(line->get_Inverted(&inverted), S_OK);
    ASSERT_EQ(line->get_Input(&input), S_OK);
    // GPIOInverted 1 or GPIOPolarity 0 gives an inverted line, while polarity 1 or nothing stored
    // does not. A GPIOInverted of -1 does not stop polarity 0 from inverting.
    EXPECT_EQ(inverted, cases[n].inverted) << "case " << n;
    EXPECT_EQ(input, 1) << "case " << n;
  }
}

// After the jacks have loaded, the policies hear each connected jack's
// configuration, by position; a dock jack without its dock is left out.
class JackConfigPoliciesTest : public HardwareTest {
 protected:
  // The last triggers the policy manager heard during Init, as many as `tail` holds.
  void ExpectInitEndsWith(const char* board, const std::vector<RecordingPolicyMgr::Call>& tail) {
    UseBoard({.board = board});
    // factory_ hands Init a policy manager that records every trigger it receives, in order.
    app_ = MakeApp(factory_);
    ASSERT_EQ(app_->Init(), S_OK);
    const std::vector<RecordingPolicyMgr::Call>& all = factory_->manager->triggers;
    // This guard keeps the iterator subtraction below inside the vector. Only the last tail.size()
    // triggers are compared, so anything Init sends earlier does not matter.
    ASSERT_GE(all.size(), tail.size());
    EXPECT_EQ(std::vector<RecordingPolicyMgr::Call>(all.end() - static_cast<std::ptrdiff_t>(tail.size()), all.end()),
              tail);
  }
};

TEST_F(JackConfigPoliciesTest, EveryJackOfTheDefaultBoard) {
  // After the init trigger, each of the default board's six jacks sends one JackConfig trigger
  // carrying its position and configuration.
  ExpectInitEndsWith("default", {{kPolicyTriggerInit, 0, 0},
                                 {kPolicyTriggerJackConfig, 0, jsSpkr},
                                 {kPolicyTriggerJackConfig, 1, jsLineIn},
                                 {kPolicyTriggerJackConfig, 2, jsMic},
                                 {kPolicyTriggerJackConfig, 3, jsCenterLFE},
                                 {kPolicyTriggerJackConfig, 4, jsHeadphone},
                                 {kPolicyTriggerJackConfig, 5, jsMic}});
}

TEST_F(JackConfigPoliciesTest, NotTheDockJacksWhileUndocked) {
  // Only positions 0 and 1 follow the init trigger on the docking board.
  ExpectInitEndsWith("docking", {{kPolicyTriggerInit, 0, 0},
                                 {kPolicyTriggerJackConfig, 0, jsHeadphone},
                                 {kPolicyTriggerJackConfig, 1, jsMic}});
}

// Nonsense in the machine tree gives jacks that skip what they cannot reach:
// refused values keep their start values, and the ticks and puts that need the
// missing hardware fail with E_UNEXPECTED instead of crashing.
TEST_F(JackSettingsTest, NonsenseInTheMachineTreeGivesJacksThatSkipTheirHardwareSteps) {
  // Jack 1 names a pin group that does not exist and stores out-of-range values. Jack 2 names a
  // codec that does not exist, a location past the known ones and a mic window with low above
  // high.
  InstallJack(1, 99);  // no such pin group
  Machine(Key(1), "JackColor", 99);
  Machine(Key(1), "GPIOSwitch", 42);
  Machine(Key(1), "DaisyChain", 9);
  Machine(Key(1), "OutputCapSize", -3);
  // 100000 does not fit in the int16_t that get_JSReadingsTotal reports, and the jack keeps its
  // start value of 12.
  Machine(Key(1), "JSReadingsTotal", 100000);
  Machine(Key(1), "PinConfiguration", jsMic);
  InstallJack(2, 1);
  Machine(Key(2), "ParentCodecIndex", 5);  // no such codec
  Machine(Key(2), "GPIOSwitch", gpio0);
  Machine(Key(2), "JackLocation", 12);
  Machine(Key(2), "MicLo", 5000);
  Machine(Key(2), "MicHi", 10);
  // The two 10000-character texts are written straight into the machine tree with the full path.
  // The relative keys that Machine uses live under that same prefix.
  const std::string huge(10000, 'x');
  ASSERT_TRUE(store_->machineTree().SetValue("Software\\Brivanor\\JackSense2\\PanelLabels", "Panel4",
                                             settings::Value::Text(huge)));
  ASSERT_TRUE(store_->machineTree().SetValue("Software\\Brivanor\\" + Key(2), "Name", settings::Value::Text(huge)));

  auto app = InitApp();
  // Both jacks still load, despite the nonsense stored for them.
  ASSERT_EQ(app->jacks()->size(), 2u);
  Ref<IJack> noPin = JackAt(*app, 0);
  JackColor color{};
  ASSERT_EQ(noPin->get_Color(&color), S_OK);
  // The refused colour, switch line and daisy-chain values all leave the start values jcBlack,
  // gpioUnassociated and dcNoDaisyChain in place.
  EXPECT_EQ(color, jcBlack);
  GpioNames line{};
  ASSERT_EQ(noPin->get_JackSwitchGpioIndex(&line), S_OK);
  EXPECT_EQ(line, gpioUnassociated);
  DaisyChain chain{};
  ASSERT_EQ(noPin->get_DaisyChain(&chain), S_OK);
  EXPECT_EQ(chain, dcNoDaisyChain);
  int16_t total = 0;
  ASSERT_EQ(noPin->get_JSReadingsTotal(&total), S_OK);
  EXPECT_EQ(total, 12);
  // With no pin to reach, a timer tick fails with E_UNEXPECTED.
  EXPECT_EQ(noPin->TimerCallback(), automation::E_UNEXPECTED);
  JackSense config{};
  ASSERT_EQ(noPin->get_Configuration(&config), S_OK);
  EXPECT_EQ(config, jsMic) << "recorded though there is no pin to write";

  Ref<IJack> noCodec = JackAt(*app, 1);
  Ref<IGPIO> gpio;
  ASSERT_EQ(noCodec->get_JackSwitchGpio(&gpio), S_OK);
  // GPIOSwitch names gpio0, but without a codec the jack has no switch line to hand out.
  EXPECT_FALSE(gpio);
  int32_t inUse = -1;
  ASSERT_EQ(noCodec->get_InUse(&inUse), S_OK);
  EXPECT_EQ(inUse, 1) << "no switch to read: counts as in use";
  EXPECT_EQ(noCodec->TimerCallback(), automation::E_UNEXPECTED);
  std::string text;
  ASSERT_EQ(noCodec->get_LocationString(&text), S_OK);
  EXPECT_EQ(text, "Reserved1") << "location 12 shows as 4; the oversized label is not taken";
  ASSERT_EQ(noCodec->get_Name(&text), S_OK);
  // The oversized name is refused as well, so the jack keeps "Unknown".
  EXPECT_EQ(text, "Unknown");
  int32_t lo = 0;
  int32_t hi = 0;
  ASSERT_EQ(noCodec->GetCalibrationData(jsMic, &lo, &hi), S_OK);
  // Both ends are stored, so the inverted window is taken as given, as with the headphone pair
  // above.
  EXPECT_EQ(std::pair(lo, hi), std::pair(5000, 10));
  // A save must still succeed with both broken jacks present.
  EXPECT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
}

// Every shipped board gives each jack a name, a location text, calibration
// windows and its place in the board's first speaker setup.
class ShippedBoardTest : public ApplicationTest, public ::testing::WithParamInterface<const char*> {};

// This test runs once for each board listed in INSTANTIATE_TEST_SUITE_P, and board_ describes the
// board chosen by UseBoard.
TEST_P(ShippedBoardTest, DescribesEveryJack) {
  UseBoard({.board = GetParam()});
  auto app = InitApp();
  ASSERT_EQ(app->jacks()->size(), board_.jacks.size());
  for (size_t k = 0; k < app->jacks()->size(); ++k) {
    // Failures inside the loop carry the name of the board's jack, so a broken jack can be
    // identified.
    SCOPED_TRACE(board_.jacks[k].name);
    Ref<IJack> jack = app->jacks()->at(k);
    std::string name;
    std::string where;
    ASSERT_EQ(jack->get_Name(&name), S_OK);
    ASSERT_EQ(jack->get_LocationString(&where), S_OK);
    EXPECT_NE(name, "Unknown");
    EXPECT_FALSE(where.empty());
    int32_t lo = 0;
    int32_t hi = 0;
    ASSERT_EQ(jack->GetCalibrationData(jsMic, &lo, &hi), S_OK);
    EXPECT_LT(lo, hi);
    bool missing = false;
    (void)app->ReadSetting(kRegHKLM, "JackSense2\\Jack" + std::to_string(k + 1), "Setup1", &missing);
    EXPECT_FALSE(missing) << "no place in the speaker setup";
  }
}

// The name generator turns each board string into the instance name, so the strings must stay
// valid gtest name characters.
INSTANTIATE_TEST_SUITE_P(Boards, ShippedBoardTest,
                         ::testing::Values("default", "model07", "docking", "daisychain", "jackmux"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The gap rule: every per-jack access uses the key of the jack's own number.
TEST_F(JackSettingsTest, OnABoardWithAGapEachJackKeepsItsOwnKey) {
  // Keys 1, 2 and 5 load at positions 0, 1 and 2. The jack at position 2 therefore has number 4
  // and key 5.
  for (int key : {1, 2, 5}) {
    InstallJack(key, key - 1);
    Machine(Key(key), "JackColor", key);
  }
  {
    auto app = InitApp();
    ASSERT_EQ(app->jacks()->size(), 3u);
    EXPECT_EQ(NumberOf(*app, 2), 4);
    JackColor color{};
    ASSERT_EQ(JackAt(*app, 2)->get_Color(&color), S_OK);
    EXPECT_EQ(color, 5);
    ASSERT_EQ(JackAt(*app, 2)->put_Configuration(jsHeadphone), S_OK);  // the pin stores it too
    ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  }
  // The save writes nothing under key 3, the gap; every value for the third jack goes under key 5.
  EXPECT_FALSE(UserHas(3, "PinIndex"));
  EXPECT_FALSE(UserHas(3, "PinConfiguration"));
  EXPECT_EQ(UserJackValue(5, "PinIndex"), 4);
  EXPECT_EQ(UserJackValue(5, "JackColor"), 5);
  EXPECT_EQ(UserJackValue(5, "PinConfiguration"), jsHeadphone);
  // The save left no key 3 behind, so the restart still finds exactly three jacks.
  auto app = InitApp();
  EXPECT_EQ(app->jacks()->size(), 3u) << "a restart finds the same jacks";
}

TEST_F(JackSettingsTest, AJackWhoseNumberIsTakenOrOutsideTheKeysIsNotSaved) {
  InstallJack(1, 0);
  Machine(Key(1), "JackColor", jcGreen);
  auto app = InitApp();
  // Number 0 claims key 1, which the loaded jack already uses; 10 maps to key 11, and -1 maps to
  // key 0. All three get colour jcRed and join the collection.
  for (int16_t number : {0, 10, -1}) {
    Ref<IJack> intruder = MakeRef<Jack>(app->context());
    ASSERT_EQ(intruder->Init(number, kfcPins39_41, 0), S_OK);
    ASSERT_EQ(intruder->put_Color(jcRed), S_OK);
    ASSERT_EQ(app->jacks()->Add(intruder.get()), S_OK);
  }
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  ::testing::internal::GetCapturedStderr();
  // Key 1 keeps jcGreen, so the intruder numbered 0 did not overwrite it, and neither key 11 nor
  // key 0 gets a value.
  EXPECT_EQ(UserJackValue(1, "JackColor"), jcGreen);
  EXPECT_FALSE(UserHas(11, "PinIndex"));
  EXPECT_FALSE(UserHas(0, "PinIndex"));
}

TEST_F(JackSettingsTest, TheConfigurationAlwaysGoesToTheUserTree) {
  InstallJack(1, 0);
  auto app = InitApp();
  ASSERT_EQ(JackAt(*app, 0)->put_Configuration(jsSpkr), S_OK);
  // The save targets the machine tree. There JackColor is written but PinConfiguration is not, and
  // a non-zero GetValue result means the value was not found.
  ASSERT_EQ(app->SaveSettingsToRegistry(kRegHKLM), S_OK);
  int32_t machine = -1;
  ASSERT_EQ(store_->GetValue(kRegHKLM, Key(1), "JackColor", settings::kTypeNumber, &machine, 4), 0);
  EXPECT_NE(store_->GetValue(kRegHKLM, Key(1), "PinConfiguration", settings::kTypeNumber, &machine, 4), 0);
  EXPECT_EQ(UserJackValue(1, "PinConfiguration"), jsSpkr);
}

TEST_F(JackSettingsTest, NothingIsSavedWithoutADriver) {
  // Without a driver, the default board still loads its six jacks, but the save writes neither
  // jack values nor the global Mode.
  UseBoard({.board = "default", .driver = false});
  auto app = InitApp();
  ASSERT_EQ(app->jacks()->size(), 6u);
  ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  EXPECT_FALSE(UserHas(1, "PinIndex"));
  EXPECT_EQ(UserValue("Mode"), -999);
}

TEST_F(JackSettingsTest, RestoreDefaultsDropsTheUsersJackValues) {
  InstallJack(1, 0);
  Machine(Key(1), "Notify", jsbmMic);
  auto app = InitApp();
  ASSERT_EQ(JackAt(*app, 0)->put_Notify(jsbmAll), S_OK);
  ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  EXPECT_EQ(UserJackValue(1, "Notify"), jsbmAll);
  // RestoreDefaults puts Notify back to the machine's jsbmMic and removes the user's saved Notify.
  ASSERT_EQ(app->RestoreDefaults(), S_OK);
  JackSenseBitmaps notify{};
  ASSERT_EQ(JackAt(*app, 0)->get_Notify(&notify), S_OK);
  EXPECT_EQ(notify, jsbmMic);
  EXPECT_FALSE(UserHas(1, "Notify"));
}

// Everything a save writes comes back from the user tree at the next start.
TEST_F(JackSettingsTest, SavedValuesComeBackAfterARestart) {
  // Pin 6 and the gpio1 switch give the jack a line, which the SwitchInversion entry reaches
  // without a null check.
  InstallJack(1, 6);
  Machine(Key(1), "GPIOSwitch", gpio1);
  struct Value {
    const char* name;
    std::function<automation::Status(IJack&)> put;
    std::function<int32_t(IJack&)> get;
  };
  // This adapts any IJack getter that takes an int32_t*. The -12345 start value makes it visible
  // when a getter writes nothing.
  auto longGet = [](automation::Status (IJack::*g)(int32_t*)) {
    return [g](IJack& j) {
      int32_t v = -12345;
      EXPECT_EQ((j.*g)(&v), S_OK);
      return v;
    };
  };
  // Each entry sets one value, then reads it back as a single int32_t so it can be compared across
  // a restart.
  const std::vector<Value> values = {
      {"Color", [](IJack& j) { return j.put_Color(jcViolet); },
       [](IJack& j) { JackColor v{}; (void)j.get_Color(&v); return static_cast<int32_t>(v); }},
      {"DefaultSpeakerMode", [](IJack& j) { return j.put_DefaultSpeakerMode(jsCenterLFE); },
       [](IJack& j) { JackSense v{}; (void)j.get_DefaultSpeakerMode(&v); return static_cast<int32_t>(v); }},
      {"AutoConfigure", [](IJack& j) { return j.put_AutoConfigure(static_cast<JackSenseBitmaps>(18)); },
       [](IJack& j) { JackSenseBitmaps v{}; (void)j.get_AutoConfigure(&v); return static_cast<int32_t>(v); }},
      {"DaisyChain", [](IJack& j) { return j.put_DaisyChain(dc2ndSerialDaisyChained); },
       [](IJack& j) { int16_t v{}; (void)j.get_PinSharePriority(&v); return static_cast<int32_t>(v); }},
      {"OutputCapSize", [](IJack& j) { return j.put_OutputCapSize(cst100000); },
       [](IJack& j) { CapSizeTable v{}; (void)j.get_OutputCapSize(&v); return static_cast<int32_t>(v); }},
      {"LoopThru", [](IJack& j) { return j.put_LoopThru(7); }, longGet(&IJack::get_LoopThru)},
      {"SpdifOutTiedToTip", [](IJack& j) { return j.put_SpdifOutTiedToTip(1); },
       longGet(&IJack::get_SpdifOutTiedToTip)},
      {"MicCalibration", [](IJack& j) { return j.SetCalibrationData(jsMic, 800, 4000); },
       [](IJack& j) { int32_t lo = 0, hi = 0; (void)j.GetCalibrationData(jsMic, &lo, &hi); return lo * 100000 + hi; }},
      {"Configuration", [](IJack& j) { return j.put_Configuration(jsLineIn); },
       [](IJack& j) { JackSense v{}; (void)j.get_Configuration(&v); return static_cast<int32_t>(v); }},
      {"SwitchInversion", [](IJack& j) {
         Ref<IGPIO> line;
         (void)j.get_JackSwitchGpio(&line);
         return line->put_Inverted(1);
       },
       [](IJack& j) {
         Ref<IGPIO> line;
         (void)j.get_JackSwitchGpio(&line);
         int32_t v = 0;
         (void)line->get_Inverted(&v);
         return v;
       }},
  };
  // expected holds what each getter reports right after its put, not the argument of the put. The
  // restart is compared against what the jack actually kept.
  std::vector<int32_t> expected;
  {
    auto app = InitApp();
    Ref<IJack> jack = JackAt(*app, 0);
    for (const Value& v : values) {
      ASSERT_EQ(v.put(*jack), S_OK) << v.name;
      // For MicCalibration, the read packs lo * 100000 + hi, so 800 and 4000 become 80004000,
      // which still fits in int32_t.
      expected.push_back(v.get(*jack));
    }
    // The block ends, and the first Application is destroyed after this save, before the second
    // start.
    ASSERT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK);
  }
  auto app = InitApp();
  Ref<IJack> jack = JackAt(*app, 0);
  // Every value must read the same through the same getter after the restart loads the user tree.
  for (size_t n = 0; n < values.size(); ++n) EXPECT_EQ(values[n].get(*jack), expected[n]) << values[n].name;
}

}  // namespace
}  // namespace vexosrv::testing
