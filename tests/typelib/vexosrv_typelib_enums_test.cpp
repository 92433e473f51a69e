// Enumerations whose values the rest of the system computes with: event-log ids by
// position, device bitmaps built from JackSense values, mute reasons and their clear
// masks, jack bitmaps, and the codec identities the simulated hardware reports.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string_view>

#include "VexoSrv/VexoSrv_enums.h"
#include "simulator/codec_ids.h"

namespace {

using namespace vexosrv;

// Scans kEnums in order and returns the first entry whose name matches, or nullptr when none does,
// so callers must check the result before dereferencing it.
const automation::EnumInfo* FindEnum(std::string_view name) {
  for (const automation::EnumInfo& e : kEnums) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

TEST(VexoSrvTypelibEnums, LogIdValuesArePositionsFromEmptyToMax) {
  const automation::EnumInfo* info = FindEnum("LogID");
  ASSERT_NE(info, nullptr);
  // With 367 entries and positions starting at 0, the last entry, logID_max, must have the value
  // 366, as checked below.
  ASSERT_EQ(info->entries.size(), 367u);
  std::set<std::string_view> names;
  // Each entry's value must equal its index in the list. A repeated name makes the set insert
  // return false, which fails the second check.
  for (size_t i = 0; i < info->entries.size(); ++i) {
    EXPECT_EQ(info->entries[i].value, static_cast<int32_t>(i)) << info->entries[i].name;
    EXPECT_TRUE(names.insert(info->entries[i].name).second) << info->entries[i].name;
  }
  EXPECT_EQ(info->entries.front().name, "logID_empty");
  EXPECT_EQ(info->entries.back().name, "logID_max");
  EXPECT_EQ(logID_empty, 0);
  EXPECT_EQ(logID_max, 366);
}

TEST(VexoSrvTypelibEnums, LogIdsKeepTheirPositionsThroughTheList) {
  // Samples from each stretch of the list: a name dropped or added before any of
  // them moves it.
  const struct {
    LogID id;
    int32_t position;
  } cases[] = {
      {logID_StartSense, 5},          {logID_StartCalibrate, 170},
      {logID_CPin_RegisterRead, 194}, {logID_CJack_GetSpkrSetupConfig, 264},
      {logID_GPIO_BeginInit, 282},    {logID_BeginGet_JSOsc, 338},
      {logID_JSOsc_EndPut_StartUpDelay, 365},
  };
  // A failure message names the entry that now sits at the expected position. That points to the
  // place where a name was inserted or removed.
  for (const auto& c : cases) {
    EXPECT_EQ(c.id, c.position) << FindEnum("LogID")->NameOf(c.position);
  }
}

// Shifts 1 left by the device's JackSense value, so a device with value 3 maps to 8.
constexpr int32_t Bit(JackSense device) { return 1 << device; }

TEST(VexoSrvTypelibEnums, DeviceBitmapsAreOneBitPerJackSenseValue) {
  const struct {
    JackSense device;
    JackSenseBitmaps bitmap;
  } cases[] = {
      {jsNone, jsbmNone},           {jsMic, jsbmMic},           {jsSpkr, jsbmSpkr},
      {jsHeadphone, jsbmHeadphone}, {jsLineIn, jsbmLineIn},     {jsLineOut, jsbmLineOut},
      {jsSurround, jsbmSurround},   {jsCenterLFE, jsbmCenterLFE}, {jsSpdifIn, jsbmSpdifIn},
      {jsSpdifOut, jsbmSpdifOut},   {jsAux, jsbmAux},
  };
  // Collects the union of every device bit, jsbmAux included, so the jsbmAux bit is masked out
  // before the comparison with jsbmAll.
  int32_t all = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(Bit(c.device), c.bitmap) << EnumName(c.bitmap);
    all |= c.bitmap;
  }
  // The published "all" sets stop at S/PDIF out: jsbmAux lies outside them, and
  // clients that test against jsbmAll rely on that value.
  EXPECT_EQ(all & ~jsbmAux, jsbmAll);
  EXPECT_EQ(jsbmAll & jsbmAux, 0);
  // jsbmAllButNone is jsbmAll with only the jsbmNone bit removed.
  EXPECT_EQ(jsbmAll & ~jsbmNone, jsbmAllButNone);
  EXPECT_EQ(jsbmSpkr | jsbmSurround | jsbmCenterLFE, jsbmAllSpeakers);
  // Code that combines jsbmOverride with device bits can only separate them again if the flag lies
  // outside every jsbmAll bit.
  EXPECT_EQ(jsbmOverride & jsbmAll, 0) << "the override flag must not collide with a device";
  // The highest JackSense number, MaxJacksenseNum, maps to the aux bit, which is the one bit
  // outside jsbmAll.
  EXPECT_EQ(Bit(static_cast<JackSense>(MaxJacksenseNum)), jsbmAux);
}

TEST(VexoSrvTypelibEnums, LineOutIsTheSameDeviceAsSpeakers) {
  // jsLineOut is an alias of jsSpkr, so the two share one bit. The device table above therefore
  // ORs that bit in twice without changing the union.
  EXPECT_EQ(jsLineOut, jsSpkr);
  EXPECT_EQ(Bit(jsLineOut), Bit(jsSpkr));
  EXPECT_EQ(jsbmLineOut, jsbmSpkr);
}

TEST(VexoSrvTypelibEnums, ClearingAMuteReasonLeavesEveryOtherReason) {
  const struct {
    eMuteFlags set;
    eMuteFlags clear;
  } reasons[] = {
      {muteHeadphones, muteHeadphonesClear},
      {muteSpeakers, muteSpeakersClear},
      {muteDock, muteDockClear},
      {muteNotDocked, muteNotDockedClear},
      {muteJackSense, muteJackSenseClear},
      {muteEQ, muteEQClear},
      {muteJackInsertPolicy, muteJackInsertPolicyClear},
      {muteIsInput, muteIsInputClear},
  };
  // Each reason's set bit must not overlap any reason already collected, and allReasons ends as
  // the union of all eight.
  int32_t allReasons = 0;
  for (const auto& r : reasons) {
    EXPECT_EQ(r.set & allReasons, 0) << EnumName(r.set) << " shares a bit with another reason";
    allReasons |= r.set;
  }
  // Every combination of reasons, each reason cleared in turn with the and-or update.
  for (int32_t flags = 0; flags <= allReasons; ++flags) {
    // Counting from 0 up to allReasons and skipping values with bits outside it visits every
    // subset of the reason bits exactly once.
    if ((flags & ~allReasons) != 0) continue;
    for (const auto& r : reasons) {
      // The clear mask must remove exactly its own reason's bit and keep every other bit. Setting
      // that bit again afterwards must give the same flags as setting it directly.
      EXPECT_EQ(flags & r.clear, flags & ~r.set) << EnumName(r.clear) << " on " << flags;
      EXPECT_EQ((flags & r.clear) | r.set, flags | r.set);
    }
    // muteClearNone must leave every reason bit in place.
    EXPECT_EQ(flags & muteClearNone, flags);
  }
}

TEST(VexoSrvTypelibEnums, JackBitmapsAreOneBitPerJackNumber) {
  const eJackBitmap jacks[] = {kJackBMJack1, kJackBMJack2, kJackBMJack3, kJackBMJack4,
                               kJackBMJack5, kJackBMJack6, kJackBMJack7, kJackBMJack8,
                               kJackBMJack9, kJackBMJack10};
  int32_t all = 0;
  for (size_t i = 0; i < std::size(jacks); ++i) {
    // Jack n sits at bit n-1, so kJackBMJack10 is 1 << 9, which is 512.
    EXPECT_EQ(jacks[i], 1 << i) << "jack " << i + 1;
    all |= jacks[i];
  }
  // kJackBMAllJacks must be exactly the ten jack bits, 1023, with no extra bits.
  EXPECT_EQ(all, kJackBMAllJacks);
}

TEST(VexoSrvTypelibEnums, CodecIdentitiesMatchWhatTheSimulatedCodecsReport) {
  const struct {
    AC97CodecID id;
    uint16_t reported;
  } models[] = {
      {kCodecModel01, kdrv22a_sim::kCodecModel01}, {kCodecModel02, kdrv22a_sim::kCodecModel02},
      {kCodecModel03, kdrv22a_sim::kCodecModel03}, {kCodecModel04, kdrv22a_sim::kCodecModel04},
      {kCodecModel05, kdrv22a_sim::kCodecModel05}, {kCodecModel06, kdrv22a_sim::kCodecModel06},
      {kCodecModel07, kdrv22a_sim::kCodecModel07}, {kCodecModel08, kdrv22a_sim::kCodecModel08},
      {kCodecModel09, kdrv22a_sim::kCodecModel09}, {kCodecModel10, kdrv22a_sim::kCodecModel10},
      {kCodecModel11, kdrv22a_sim::kCodecModel11}, {kCodecModel12, kdrv22a_sim::kCodecModel12},
  };
  for (const auto& m : models) {
    // The type library's codec ids must equal the 16-bit ids the simulator reports, so a reported
    // id can be compared directly with the enum.
    EXPECT_EQ(m.id, m.reported) << EnumName(m.id);
  }
  // The simulator's kBrivanor constant must equal the library's kBrivanor.
  EXPECT_EQ(kBrivanor, kdrv22a_sim::kBrivanor);
}

}  // namespace
