// The bass-management and configurator policies: which of the Application's
// presets they load for a speaker setup, checked by what reached the
// simulated driver's bass manager.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "VexoSrv/policies/preset_policies.h"
#include "tests/VexoSrv/policies/preset_policy_fixture.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::S_OK;
using kdrv22a_sim::DeviceKind;
using namespace board;
using Names = std::vector<std::string>;

// The speaker setups Form can build on the policy board.
enum class Speakers { kNothing, kFrontSpeakers, kFrontHeadphones, kFrontAndCentreLfe };

struct BassCase {
  const char* label;
  Speakers setup;
  uint32_t word;  // the speaker-configuration word the setup forms
  Names chosen;   // what one choice loads, in order
};

// Each of the five presets is installed with its own submix frequency, so the driver's frequency
// tells which one was loaded last.
class BassMgmtTest : public PresetPolicyTest, public ::testing::WithParamInterface<BassCase> {
 protected:
  void SetUp() override {
    Start();
    for (const auto& [name, hz] : {std::pair{"Default", 100}, {"Bypass", 200}, {"ExtSub", 300}, {"ExtSpkr", 400},
                                   {"ExtAll", 500}}) {
      InstallMarkedPreset(name, hz);
    }
  }

  void Form(Speakers setup) {
    switch (setup) {
      case Speakers::kNothing: break;
      case Speakers::kFrontSpeakers: Plug(kLineOut, DeviceKind::kPoweredSpeakers); break;
      case Speakers::kFrontHeadphones: Plug(kHeadphones, DeviceKind::kHeadphone); break;
      case Speakers::kFrontAndCentreLfe:
        Plug(kLineOut, DeviceKind::kPoweredSpeakers);
        // The line-in jack is reconfigured as centre/LFE before speakers go in, so the plug is
        // sensed as that role.
        ASSERT_SUCCEEDED(JackAt(kLineIn)->put_Configuration(jsCenterLFE));
        Plug(kLineIn, DeviceKind::kPoweredSpeakers);
        break;
    }
  }

  PolicyDefaultBassMgmt& BassPolicy() const {
    auto* policy = dynamic_cast<PolicyDefaultBassMgmt*>(PolicyAt(0).get());
    EXPECT_NE(policy, nullptr);
    return *policy;
  }
};

TEST_P(BassMgmtTest, LoadsEveryMatchingRowOfItsTableInOrder) {
  const BassCase& c = GetParam();
  Form(c.setup);
  ASSERT_EQ(SpeakerConfigWord(), c.word);

  // Mark starts a fresh recording, so LoadedPresets reports only what the following step loaded.
  Mark();
  UsePolicies({{kPolicyDefaultBassMgmt, kJackBMAllJacks, kJackBMAllJacks}});
  Names atStart{"Bypass"};
  atStart.insert(atStart.end(), c.chosen.begin(), c.chosen.end());
  EXPECT_EQ(LoadedPresets(), atStart) << "the start loads the bypass first, then chooses";

  // After the start, each of these triggers reloads the chosen presets without the leading bypass.
  for (const ePolicyTriggers trigger : {kPolicyTriggerJackConfig, kPolicyTriggerJackInsert, kPolicyTriggerDock}) {
    Mark();
    ASSERT_SUCCEEDED(Manager().Trigger(trigger, 0, 0));
    EXPECT_EQ(LoadedPresets(), c.chosen) << "trigger " << trigger;
  }
  // markers_ maps the driver's submix frequency back to a preset name.
  EXPECT_EQ(markers_.at(DriverSubmixHz()), c.chosen.back()) << "the last match is what the driver keeps";
}

INSTANTIATE_TEST_SUITE_P(
    SpeakerSetups, BassMgmtTest,
    ::testing::Values(
        BassCase{"Nothing", Speakers::kNothing, 0x0, {"Default"}},
        // A rear jack is external.
        BassCase{"FrontSpeakers", Speakers::kFrontSpeakers, 0x504, {"ExtSpkr"}},
        // The headphone bit keeps "Default" out.
        BassCase{"FrontHeadphones", Speakers::kFrontHeadphones, 0xD02, {"Bypass"}},
        BassCase{"FrontAndCentreLfe", Speakers::kFrontAndCentreLfe, 0x14500507, {"ExtSub", "ExtSpkr", "ExtAll"}}),
    [](const ::testing::TestParamInfo<BassCase>& info) { return std::string(info.param.label); });

TEST_F(BassMgmtTest, ConfigurationModeHoldsTheBypassUntilItEnds) {
  Form(Speakers::kFrontSpeakers);
  UsePolicies({{kPolicyDefaultBassMgmt, kJackBMAllJacks, kJackBMAllJacks}});

  Mark();
  // Entering configuration mode loads only the bypass and disables the policy.
  ASSERT_SUCCEEDED(app_->put_bConfigurationMode(1));
  EXPECT_EQ(LoadedPresets(), Names{"Bypass"});
  EXPECT_FALSE(BassPolicy().enabled());

  Mark();
  ASSERT_SUCCEEDED(Manager().Trigger(kPolicyTriggerConfigurationMode, 1, 0));
  // A second mode-entry trigger, a direct jack insert and a real unplug all load nothing while the
  // policy is disabled.
  ASSERT_SUCCEEDED(Manager().Trigger(kPolicyTriggerJackInsert, kLineOut, 1));
  Unplug(kLineOut);
  EXPECT_EQ(LoadedPresets(), Names{}) << "entering again and jack events change nothing while configuring";

  Plug(kLineOut, DeviceKind::kPoweredSpeakers);
  Mark();
  // The plug was done during configuration, so leaving the mode chooses for the front-speaker
  // setup present now.
  ASSERT_SUCCEEDED(app_->put_bConfigurationMode(0));
  EXPECT_EQ(LoadedPresets(), Names{"ExtSpkr"}) << "leaving chooses again";
  EXPECT_TRUE(BassPolicy().enabled());
}

TEST_F(BassMgmtTest, WithoutTheOwnersPresetsNothingIsLoadedAndTheTriggerStillSucceeds) {
  // A policy made on its own by a client has the running Application's
  // context; one made without any finds no owner and does nothing.
  PolicyDefaultBassMgmt orphan(nullptr);
  Mark();
  // Every trigger number in range succeeds without effect; 7, outside the range, is still refused
  // with E_INVALIDARG.
  for (int32_t trigger = MinPolicyTriggerNum; trigger <= MaxPolicyTriggerNum; ++trigger) {
    EXPECT_EQ(orphan.Trigger(static_cast<ePolicyTriggers>(trigger), 0, 0), S_OK) << trigger;
  }
  EXPECT_EQ(orphan.Trigger(static_cast<ePolicyTriggers>(7), 0, 0), E_INVALIDARG);
  EXPECT_TRUE(recorder_->sent.empty());
}

// --- the configurator's table ---

class ConfiguratorTest : public PresetPolicyTest {
 protected:
  // The settings key that holds the configurator's rows.
  static constexpr const char* kTable = "Presets\\Application";

  void SetUp() override {
    Start();
    InstallMarkedPreset("A", 110);
    InstallMarkedPreset("B", 120);
  }
  // Rows are numbered from 1 as Preset<n>, Preset<n>Mask and Preset<n>Value; a null preset writes
  // no name, only the mask and value.
  void InstallRow(int n, const char* preset, int32_t mask, int32_t value) {
    const std::string prefix = "Preset" + std::to_string(n);
    if (preset != nullptr) InstallText(kTable, prefix, preset);
    InstallNumber(kTable, prefix + "Mask", mask);
    InstallNumber(kTable, prefix + "Value", value);
  }
  PolicyConfigurator& Configurator(int32_t index = 0) const {
    auto* policy = dynamic_cast<PolicyConfigurator*>(PolicyAt(index).get());
    EXPECT_NE(policy, nullptr);
    return *policy;
  }
};

TEST_F(ConfiguratorTest, FrontHeadphonesLoadEveryMatchingRowInOrder) {
  InstallNumber(kTable, "NumPresets", 4);
  // The expected loads fit a row matching when the speaker word masked by the row's mask equals
  // its value. With front headphones, rows 1 and 2 match; with front speakers (word 0x504), 0x504
  // & 0x900 = 0x100, so only row 1 does.
  InstallRow(1, "A", 0x100, 0x100);
  InstallRow(2, "B", 0x900, 0x900);
  InstallRow(3, nullptr, 0, 0);                   // matches, names nothing
  InstallRow(4, "A", 0x14000000, 0x14000000);     // LFE external: no match
  InstallText(kTable, "Preset5", "B");            // beyond the stored count
  InstallNumber(kTable, "Preset5Mask", 0);
  InstallNumber(kTable, "Preset5Value", 0);
  Plug(kHeadphones, DeviceKind::kHeadphone);

  Mark();
  UsePolicies({{kPolicyConfigurator, kJackBMAllJacks, kJackBMAllJacks}});
  EXPECT_EQ(LoadedPresets(), (Names{"A", "B"}));
  // Only the four stored rows are read; row 5 is ignored although it matches and names a preset.
  ASSERT_EQ(Configurator().rowCount(), 4u);
  EXPECT_FALSE(Configurator().row(2).preset.has_value());

  Mark();
  ASSERT_SUCCEEDED(Manager().Trigger(kPolicyTriggerConfigurationMode, 1, 0));
  EXPECT_EQ(LoadedPresets(), Names{}) << "configuration mode is not its business";
  Unplug(kHeadphones);
  EXPECT_EQ(LoadedPresets(), Names{}) << "nothing in use: no row with a name matches";
  Plug(kLineOut, DeviceKind::kPoweredSpeakers);
  EXPECT_EQ(LoadedPresets(), Names{"A"}) << "front speakers: only the in-use row matches";
}

TEST_F(ConfiguratorTest, TheTableHoldsSixteenRowsWhateverCountIsStored) {
  // Every stored row matches and names "A": the loads count the rows read.
  for (int n = 1; n <= 20; ++n) InstallRow(n, "A", 0, 0);
  struct Case {
    int32_t stored;
    size_t rows;
  };
  // A stored count above 16 is cut to 16; zero and negative counts read no rows at all.
  for (const Case c : {Case{1000000, 16}, Case{17, 16}, Case{16, 16}, Case{2, 2}, Case{0, 0}, Case{-1, 0},
                       Case{INT32_MIN, 0}}) {
    SCOPED_TRACE(c.stored);
    InstallNumber(kTable, "NumPresets", c.stored);
    Mark();
    UsePolicies({{kPolicyConfigurator, kJackBMAllJacks, kJackBMAllJacks}});
    EXPECT_EQ(Configurator().rowCount(), c.rows);
    EXPECT_EQ(LoadedPresets(), Names(c.rows, "A"));
  }
}

TEST_F(ConfiguratorTest, ANameTooLongOrMissingValuesLeaveTheRowInert) {
  InstallNumber(kTable, "NumPresets", 2);
  // At 65 characters the name is dropped, leaving the row without a preset.
  InstallRow(1, std::string(65, 'A').c_str(), 0, 0);  // one byte over the name's room
  InstallText(kTable, "Preset2", "B");                  // no mask, no value: -1 each
  UsePolicies({{kPolicyConfigurator, kJackBMAllJacks, kJackBMAllJacks}});
  EXPECT_FALSE(Configurator().row(0).preset.has_value());
  // Mask and value missing from the store read as -1, which is all bits set.
  EXPECT_EQ(Configurator().row(1).mask, 0xFFFFFFFFu);
  EXPECT_EQ(Configurator().row(1).value, 0xFFFFFFFFu);
  Mark();
  // Row 0 has no name and row 1's all-ones mask and value match no word, so the trigger loads
  // nothing.
  ASSERT_SUCCEEDED(Manager().Trigger(kPolicyTriggerJackInsert, 0, 1));
  EXPECT_EQ(LoadedPresets(), Names{});
}

}  // namespace
}  // namespace vexosrv::testing

namespace vexosrv::testing {
namespace {

TEST_F(PresetPolicyTest, OnTheDefaultBoardHeadphonesInFrontBypassTheBassManagerUntilPulledOut) {
  // The board's own installation (speakers on the rear green jack) with the bass policy added.
  Start("default");
  // A headphone mute and an input policy, each with its bitmaps, go first; the bass policy comes
  // last in the list.
  UsePolicies({{kPolicyHPMuteSpkrs, kJackBMAllJacks, 11},
               {kPolicyMicInsertSelect, kJackBMAllJacks, 36},
               {kPolicyDefaultBassMgmt, kJackBMAllJacks, kJackBMAllJacks}});
  constexpr int kFrontGreen = 4;
  // Reads the bypass flag from the bass-manager block that reached the simulated DSP.
  auto bypassed = [&] {
    return (driver::ParseBassManager(simulated_->dsp().blocks().bass)->flags & driver::kBassMgrBypass) != 0;
  };
  EXPECT_FALSE(bypassed()) << "external front speakers: \"ExtSpkr\"";
  // Auto-configure lets the sense run turn the front jack into headphones. The loop allows up to
  // nineteen more ticks because the run may take several before it names them.
  ASSERT_SUCCEEDED(JackAt(kFrontGreen)->put_AutoConfigure(jsbmAll));
  Plug(kFrontGreen, kdrv22a_sim::DeviceKind::kHeadphone);
  for (int tick = 1; tick < 20 && !bypassed(); ++tick) app_->Tick();
  EXPECT_TRUE(bypassed()) << "headphones in front: \"Bypass\"";
  Unplug(kFrontGreen);
  EXPECT_FALSE(bypassed());
  // Checked through the driver's submix frequency after the headphones are pulled.
  EXPECT_EQ(DriverSubmixHz(), 120) << "the speakers' preset again";
}

}  // namespace
}  // namespace vexosrv::testing
