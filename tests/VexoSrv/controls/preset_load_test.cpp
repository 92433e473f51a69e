/*
 * Checks how the application, equalizer, band and bass preset managers load and save presets
 * installed in the machine tree under Presets\<manager>\<name>, and what the loads do to the
 * driver's blocks. A load passes each stored value through the control's own put, so the request
 * counts follow the number of stored properties. The cases cover thousandths scaling, missing or
 * mistyped values, a named subordinate preset against an embedded one, the current-name rule,
 * managers that re-enter a load, bad names and keys, and a manager whose owner is gone.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "tests/VexoSrv/controls/controls_test_env.h"

namespace vexosrv::testing {
namespace {

using automation::E_FAIL;
using automation::E_INVALIDARG;
using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using driver::IOCTL_BASSMGR_GET_CTRLS;
using driver::IOCTL_BASSMGR_SET_CTRLS;
using driver::IOCTL_SET_EQ_BANDS;

class PresetLoadTest : public ControlsTest {
 protected:
  // An equalizer preset with Band0..Band9 embedded: band i at 100 + i Hz, i tenths of a dB.
  void InstallEqPreset(const std::string& key) {
    // Each band's values sit under a Band<i> subkey of the preset; Gainx1000 of 100*i is i tenths
    // of a dB, so band 3 stores 300 for 0.3 dB.
    for (int i = 0; i < 10; ++i) {
      const std::string band = key + "\\Band" + std::to_string(i);
      InstallNumber(band, "Frequency", 100 + i);
      InstallNumber(band, "Gainx1000", 100 * i);
    }
  }
  PresetMgr* ApplicationPresets() { return app_->presetMgr(); }
};

TEST_F(PresetLoadTest, ABandPresetSetsTheBandsFiveProperties) {
  const std::string key = "Presets\\EQBands\\Flat";
  InstallNumber(key, "Frequency", 777);
  InstallNumber(key, "Gainx1000", -1500);
  InstallNumber(key, "Type", 3);
  InstallNumber(key, "BandWidthx1000", 2500);
  InstallNumber(key, "Flags", 0x8FF05);
  // Loading through band 3's manager changes only band 3: five puts give five sends, and band 2
  // keeps Init's 125 Hz.
  ASSERT_EQ(Band(3)->presetMgr()->LoadPreset("Flat"), S_OK);
  const driver::EqBandRecord band = DriverBands()[3];
  EXPECT_EQ(band.frequencyHz, 777);
  // -1500 thousandths is -1.5 dB, and 2500 gives a bandwidth of 2.5.
  EXPECT_EQ(band.gain, -1.5f);
  EXPECT_EQ(band.bandwidth, 2.5f);
  EXPECT_EQ(band.flags, 0x8FF05u) << "Flags comes after Type";
  EXPECT_EQ(Count(IOCTL_SET_EQ_BANDS), 5u) << "each property through the band's own put";
  EXPECT_EQ(DriverBands()[2].frequencyHz, 125);
  EXPECT_EQ(Band(3)->presetMgr()->currentPresetName(), "Flat");
}

TEST_F(PresetLoadTest, AnEqualizerPresetSetsEveryBandTheLastFirst) {
  InstallEqPreset("Presets\\EQ\\Ramp");
  ASSERT_EQ(eq_->presetMgr()->LoadPreset("Ramp"), S_OK);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(DriverBands()[static_cast<size_t>(i)].frequencyHz, 100 + i);
    EXPECT_FLOAT_EQ(DriverBands()[static_cast<size_t>(i)].gain, 0.1f * static_cast<float>(i));
  }
  const auto sets = Sent(IOCTL_SET_EQ_BANDS);
  // Ten bands with two stored values each, one send per put, makes 20 sends. The first send
  // already carries band 9's 109 Hz while band 0 is still at Init's 31 Hz.
  ASSERT_EQ(sets.size(), 20u);
  const auto first = driver::ParseEqBands(sets.front().in);
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)[9].frequencyHz, 109);
  EXPECT_EQ((*first)[0].frequencyHz, 31);
  EXPECT_EQ(UserValue("Freq1", "Settings\\EQ\\Band1"), 100) << "the bands' puts save as they go";
}

TEST_F(PresetLoadTest, StoredThousandthsAreTheFloatDividedByAThousand) {
  // 80900 thousandths is 80.9 Hz, which the put cuts to 80, and 1500 is a level of 1.5.
  InstallNumber("Presets\\BassMgr\\Loud", "SubmixLevelx1000", 1500);
  InstallNumber("Presets\\BassMgr\\Loud", "SubmixEqFreqx1000", 80900);
  ASSERT_EQ(bass_->presetMgr()->LoadPreset("Loud"), S_OK);
  EXPECT_EQ(DriverBass().submixLevel, 1.5f);
  EXPECT_EQ(DriverBass().submixFilterFrequencyHz, 80);
}

// A value the preset lacks (or holds in another form) leaves the property as it was.
TEST_F(PresetLoadTest, APropertyThePresetLacksKeepsItsValue) {
  InstallNumber("Presets\\EQBands\\GainOnly", "Gainx1000", 2000);
  // A text value where a number is expected is skipped like a missing one, so band 5 keeps Init's
  // 1000 Hz, 1.0 bandwidth and flags 0x20FF00.
  InstallValue("Presets\\EQBands\\GainOnly", "Frequency", settings::Value::Text("loud"));
  ASSERT_EQ(Band(5)->presetMgr()->LoadPreset("GainOnly"), S_OK);
  EXPECT_EQ(DriverBands()[5].gain, 2.0f);
  EXPECT_EQ(DriverBands()[5].frequencyHz, 1000);
  EXPECT_EQ(DriverBands()[5].bandwidth, 1.0f);
  EXPECT_EQ(DriverBands()[5].flags, 0x20FF00u);
}

TEST_F(PresetLoadTest, ANamedSubordinatePresetWinsOverAnEmbeddedOne) {
  InstallEqPreset("Presets\\EQ\\Ramp");
  InstallValue("Presets\\Application\\Both", "EQ", settings::Value::Text("Ramp"));
  InstallNumber("Presets\\Application\\Both\\EQ\\Band0", "Frequency", 5555);
  InstallNumber("Presets\\Application\\Both\\BassMgr", "SubmixLevelx1000", 250);
  // The application preset both names the EQ preset Ramp and embeds its own EQ subkey. The named
  // Ramp wins, so band 0 gets 100 Hz rather than 5555, while BassMgr has only an embedded subkey
  // and that is what loads.
  ASSERT_EQ(ApplicationPresets()->LoadPreset("Both"), S_OK);
  EXPECT_EQ(DriverBands()[0].frequencyHz, 100);
  EXPECT_EQ(DriverBass().submixLevel, 0.25f) << "the embedded bass-manager preset";
  EXPECT_EQ(eq_->presetMgr()->currentPresetName(), "Ramp");
}

TEST_F(PresetLoadTest, TheCurrentNameIsTheLastOneGiven) {
  PresetMgr* presets = ApplicationPresets();
  ASSERT_EQ(presets->SavePreset("Mine"), S_OK);
  EXPECT_EQ(presets->currentPresetName(), "Mine");
  // A failed load of an acceptable name still makes that name current.
  EXPECT_EQ(presets->LoadPreset("NoSuchPreset"), E_FAIL);
  EXPECT_EQ(presets->currentPresetName(), "NoSuchPreset");
  EXPECT_EQ(presets->SavePresetToKey(12345), S_OK);
}

TEST_F(PresetLoadTest, ABassPresetCostsTwentyOneExchanges) {
  const std::string key = "Presets\\BassMgr\\All";
  for (const char* name : {"SubmixLevelx1000", "SubmixReturnLevelx1000", "SubmixEqFreqx1000", "SubmixEqGainx1000",
                           "ChanEqFreqx1000", "ChanEqGainx1000"}) {
    InstallNumber(key, name, 500);
  }
  // Seven stored values, each costing two fetches and one send in this load, give 14 GETs, 7 SETs
  // and 21 exchanges.
  InstallNumber(key, "bBypass", 1);
  ASSERT_EQ(bass_->presetMgr()->LoadPreset("All"), S_OK);
  EXPECT_EQ(Count(IOCTL_BASSMGR_GET_CTRLS), 14u);
  EXPECT_EQ(Count(IOCTL_BASSMGR_SET_CTRLS), 7u);
  EXPECT_EQ(recorder_->sent.size(), 21u);
  EXPECT_EQ(DriverBass().flags & driver::kBassMgrBypass, 1u);
}

TEST_F(PresetLoadTest, TheBoardsApplicationPresetsReachBothManagers) {
  // This test installs none of these presets, so Bypass, ExtSub, ExtAll, Default and ExtSpkr must
  // already be in the fixture's store.
  ASSERT_EQ(ApplicationPresets()->LoadPreset("Bypass"), S_OK);
  EXPECT_EQ(DriverBass().flags & driver::kBassMgrBypass, 1u);
  ASSERT_EQ(ApplicationPresets()->LoadPreset("ExtSub"), S_OK);
  EXPECT_EQ(DriverBass().flags & driver::kBassMgrBypass, 0u);
  EXPECT_EQ(DriverBass().submixFilterFrequencyHz, 80);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(DriverBands()[static_cast<size_t>(i)].gain, 0.0f) << i;
  ASSERT_EQ(ApplicationPresets()->LoadPreset("ExtAll"), S_OK);
  EXPECT_GT(DriverBands()[0].gain, 0.0f) << "ExtAll embeds a bass lift";
  for (const char* name : {"Default", "ExtSpkr"}) {
    EXPECT_EQ(ApplicationPresets()->LoadPreset(name), S_OK) << name;
  }
}

// A subordinate that is not one of ours and starts its parent's load again.
class LoopingPresetMgr final : public automation::Object<IPresetMgrDefaults> {
 public:
  // parent is the manager whose load this one re-enters, and answer keeps what that nested load
  // returned.
  IPresetMgr* parent = nullptr;
  int calls = 0;
  automation::Status answer = S_OK;

 protected:
  automation::Status do_LoadPresetFromKey(int32_t hKey) override {
    ++calls;
    answer = parent->LoadPresetFromKey(hKey);
    return answer;
  }
};

TEST_F(PresetLoadTest, NoArrangementOfManagersLoadsForEver) {
  PresetMgr* presets = ApplicationPresets();
  Ref<IPresetMgr> eqPresets;
  ASSERT_EQ(eq_->get_PresetMgr(&eqPresets), S_OK);
  // A manager may take neither itself nor an ancestor as a subordinate; the application's manager
  // sits above both the EQ's and the band's.
  EXPECT_EQ(presets->AddSubordinatePresetMgr(presets, "Self"), E_INVALIDARG);
  EXPECT_EQ(eqPresets->AddSubordinatePresetMgr(presets, "Up"), E_INVALIDARG) << "its ancestor";
  EXPECT_EQ(Band(0)->presetMgr()->AddSubordinatePresetMgr(presets, "Up"), E_INVALIDARG);

  const auto looping = automation::MakeRef<LoopingPresetMgr>();
  looping->parent = presets;
  // A foreign manager is accepted, and the Loop subkey gives it something to load.
  ASSERT_EQ(presets->AddSubordinatePresetMgr(looping.get(), "Loop"), S_OK);
  InstallNumber("Presets\\Application\\Looped\\Loop", "Anything", 1);
  ASSERT_EQ(presets->LoadPreset("Looped"), S_OK);
  EXPECT_EQ(looping->calls, 1);
  // The parent refuses the nested load with E_UNEXPECTED while its own load is running, and the
  // outer load still returns S_OK.
  EXPECT_EQ(looping->answer, E_UNEXPECTED);
  // The parent is free again once its load has ended.
  ASSERT_EQ(presets->LoadPreset("Looped"), S_OK);
  EXPECT_EQ(looping->calls, 2);
}

TEST_F(PresetLoadTest, OverLongNamesAndStrangeKeysAreRefused) {
  PresetMgr* presets = ApplicationPresets();
  ASSERT_EQ(presets->SavePreset("Before"), S_OK);
  // A 10000-byte name is refused by its length alone, while a 255-byte name passes that check and
  // fails only because no such preset exists.
  EXPECT_EQ(presets->LoadPreset(std::string(10000, 'x')), E_INVALIDARG);
  EXPECT_EQ(automation::TakeErrorInfo(), "A preset's name is at most 255 bytes");
  EXPECT_EQ(presets->SavePreset(std::string(10000, 'x')), E_INVALIDARG);
  // The refused save leaves Before current, unlike the failed load in the test above.
  EXPECT_EQ(presets->currentPresetName(), "Before");
  EXPECT_EQ(presets->LoadPreset(std::string(255, 'x')), E_FAIL);
  // Key handles of 0, negative or unknown values are refused.
  EXPECT_EQ(presets->LoadPresetFromKey(0), E_INVALIDARG);
  EXPECT_EQ(presets->LoadPresetFromKey(-7), E_INVALIDARG);
  EXPECT_EQ(presets->LoadPresetFromKey(99999), E_INVALIDARG);
  // No key opened by these loads stays open, whether the load succeeded or failed.
  EXPECT_EQ(store_->OpenKeyCount(), 0u) << "every key a load opened is closed";
}

TEST_F(PresetLoadTest, AManagerWhoseOwnerHasGoneSetsNothing) {
  InstallNumber("Presets\\EQBands\\Gone", "Frequency", 50);
  // The reference keeps band 1's manager alive after Init drops its band.
  const Ref<PresetMgr> manager(Band(1)->presetMgr());
  ASSERT_EQ(eq_->Init(10), S_OK);  // the old bands go
  Mark();
  // With no owner, the load returns S_OK but puts nothing and sends no request.
  EXPECT_EQ(manager->LoadPreset("Gone"), S_OK);
  EXPECT_TRUE(recorder_->sent.empty());
  EXPECT_EQ(manager->owner(), nullptr);
}

}  // namespace
}  // namespace vexosrv::testing
