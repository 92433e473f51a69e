// The effect objects on the simulated codec: every block's round trip through
// its members, with the bytes no member touches sent back exactly as the driver
// gave them, and each object's own answer to a driver that refuses.
#include <cstring>
#include <functional>

#include "driver/command_set.h"
#include "kreq/dynamics_ctrl.h"
#include "kreq/kreq_bass_mgr.h"
#include "kreq/private_eq.h"
#include "kreq/spreader.h"
#include "kreq/system_status.h"
#include "tests/kreq/kreq_test_context.h"

namespace kreq::testing {
namespace {

using automation::Ref;
using automation::Status;

// A block with the header set and every other byte a pattern no member writes.
std::vector<uint8_t> Patterned(uint16_t effect, uint16_t stage, uint32_t size, uint8_t seed) {
  // Checks each kreq effect object against the in-process simulated codec. It builds an expected
  // block, installs it in the driver, makes one member change at a time and compares the driver's
  // copy byte for byte. Patterned fills everything after the header with a seeded sequence, so any
  // byte a member writes by mistake shows up as a mismatch. The Change tables pair each put with
  // its edit to the expected bytes, applied cumulatively. Other tests cover refusals: no driver, a
  // short reply, a band the driver lacks, and a band count that is refused.
  std::vector<uint8_t> block(size);
  // Byte i is seed + 7*i cut to 8 bits; for seed 0x31 that gives 0x31, 0x38, 0x3F. The header then
  // overwrites bytes 0 to 7: the size at 0, the effect at 4, the stage at 6.
  for (size_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(seed + 7 * i);
  driver::StoreU32(block, 0, size);
  driver::StoreU16(block, 4, effect);
  driver::StoreU16(block, 6, stage);
  return block;
}

class EffectsTest : public KreqTest {
 protected:
  // What the driver holds now for the block `header` names.
  std::vector<uint8_t> DriverBlock(const std::vector<uint8_t>& header) {
    std::vector<uint8_t> out;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // on failure out stays empty and the comparison fails.
    EXPECT_EQ(simulated_->dsp().GetPlugin(header, &out), 0);
    return out;
  }
  void Install(const std::vector<uint8_t>& block) { ASSERT_EQ(simulated_->dsp().SetPlugin(block), 0); }
  // Counts the set requests the recording device saw, so a test can prove that nothing was
  // written.
  size_t Sets() const { return device_->Count(driver::IOCTL_PLUGIN_SET_CTRLS); }
};

// One member's change: what it does to the object and to the expected bytes.
struct Change {
  // put makes the member call; expect applies its effect to the expected bytes, on top of every
  // earlier change.
  const char* name;
  std::function<Status()> put;
  std::function<void(std::vector<uint8_t>&)> expect;
};

void F32At(std::vector<uint8_t>& b, size_t offset, float v) { driver::StoreF32(b, offset, v); }
void U32At(std::vector<uint8_t>& b, size_t offset, uint32_t v) { driver::StoreU32(b, offset, v); }
void FlagsTo(std::vector<uint8_t>& b, uint32_t set, uint32_t clear) {
  // The flags word sits at offset 8. Set bits are ORed in before clear bits are removed, so
  // FlagsTo(b, 0x2, 0x4) turns 0x4 into 0x2.
  driver::StoreU32(b, 8, (driver::LoadU32(b, 8) | set) & ~clear);
}

TEST_F(EffectsTest, DynamicsRoundTripsEveryFieldAndKeepsTheOtherBytes) {
  // Input stage 2: the second processor's block of the input side.
  std::vector<uint8_t> expected = Patterned(driver::kEffectDynamics2, 1, 48, 0x31);
  U32At(expected, 8, 0);  // flags start clear so each bit is seen to change alone
  Install(expected);
  Ref<DynamicsCtrl> dyn = automation::MakeRef<DynamicsCtrl>(context_);
  ASSERT_EQ(dyn->Init(EFFECT_POSITION_INPUT_STAGE_2), automation::S_OK);

  // Floats sit at 12 to 44 in four-byte steps. The flag bits are 0x8 compressor, 0x4 gate, 0x2
  // level detection and 0x1 bypass. put_CompressorEnabled(5) sets only 0x8, so any nonzero value
  // counts as on.
  const Change changes[] = {
      {"CompThreshDB", [&] { return dyn->put_CompThreshDB(-20.5f); }, [](auto& b) { F32At(b, 12, -20.5f); }},
      {"CompRatio", [&] { return dyn->put_CompRatio(4.0f); }, [](auto& b) { F32At(b, 16, 4.0f); }},
      {"CompAttack", [&] { return dyn->put_CompAttack(0.01f); }, [](auto& b) { F32At(b, 20, 0.01f); }},
      {"CompRelease", [&] { return dyn->put_CompRelease(0.2f); }, [](auto& b) { F32At(b, 24, 0.2f); }},
      {"MakeupGainDB", [&] { return dyn->put_MakeupGainDB(3.0f); }, [](auto& b) { F32At(b, 28, 3.0f); }},
      {"GateThreshDB", [&] { return dyn->put_GateThreshDB(-60.0f); }, [](auto& b) { F32At(b, 32, -60.0f); }},
      {"GateRatio", [&] { return dyn->put_GateRatio(2.0f); }, [](auto& b) { F32At(b, 36, 2.0f); }},
      {"GateAttack", [&] { return dyn->put_GateAttack(0.005f); }, [](auto& b) { F32At(b, 40, 0.005f); }},
      {"GateRelease", [&] { return dyn->put_GateRelease(0.5f); }, [](auto& b) { F32At(b, 44, 0.5f); }},
      {"CompressorEnabled", [&] { return dyn->put_CompressorEnabled(5); }, [](auto& b) { FlagsTo(b, 0x8, 0); }},
      {"GateEnabled", [&] { return dyn->put_GateEnabled(1); }, [](auto& b) { FlagsTo(b, 0x4, 0); }},
      {"LevelDetectAlgorithm",
       [&] { return dyn->put_LevelDetectAlgorithm(COMPLIMITER_LEVEL_DETECT_ALGORITHM_PEAK); },
       [](auto& b) { FlagsTo(b, 0x2, 0); }},
      {"Bypass", [&] { return dyn->put_Bypass(COMPLIMITER_BYPASS_ON); }, [](auto& b) { FlagsTo(b, 0x1, 0); }},
      {"CompressorEnabled off", [&] { return dyn->put_CompressorEnabled(0); }, [](auto& b) { FlagsTo(b, 0, 0x8); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // Each change is compared with the block as all earlier changes left it, so a member that
    // reset another's field fails here.
    EXPECT_EQ(c.put(), automation::S_OK);
    c.expect(expected);
    EXPECT_EQ(DriverBlock(expected), expected);
  }
  // Every request carried the chosen processor and stage.
  for (const test_support::SentRequest& r : device_->sent) {
    // Only plugin get and set requests carry a block header; other requests are skipped.
    if (r.code == driver::IOCTL_PLUGIN_SET_CTRLS || r.code == driver::IOCTL_PLUGIN_GET_CTRLS) {
      EXPECT_EQ(driver::LoadU16(r.in, 4), driver::kEffectDynamics2);
      // Input stage 2 is sent as the second dynamics effect at stage index 1.
      EXPECT_EQ(driver::LoadU16(r.in, 6), 1);
    }
  }
  float attack = 0;
  EXPECT_EQ(dyn->get_CompAttack(&attack), automation::S_OK);
  EXPECT_FLOAT_EQ(attack, 0.01f);
  int32_t region = -1;
  EXPECT_EQ(dyn->get_SignalLevelRegion(&region), automation::S_OK);
  // Only the range 0..2 is checked, not a particular region.
  EXPECT_GE(region, 0);
  EXPECT_LE(region, 2);
  // Init refuses the position value 4 with E_FAIL.
  EXPECT_EQ(dyn->Init(static_cast<EFFECT_POSITION>(4)), automation::E_FAIL);
}

TEST_F(EffectsTest, DynamicsMembersSucceedWhateverTheDriverSaysButInit) {
  UseNoDriver();
  Ref<DynamicsCtrl> dyn = automation::MakeRef<DynamicsCtrl>(context_);
  // With no driver, Init's failure is checked with Failed rather than with a fixed status; the
  // members after it report S_OK regardless.
  EXPECT_TRUE(automation::Failed(dyn->Init(EFFECT_POSITION_OUTPUT_STAGE_1)));
  float value = 1;
  EXPECT_EQ(dyn->get_GateRatio(&value), automation::S_OK);
  EXPECT_EQ(dyn->put_GateRatio(2.0f), automation::S_OK);
}

TEST_F(EffectsTest, SpreaderAnswersItsRequests) {
  std::vector<uint8_t> expected = Patterned(driver::kEffectSpreader, 0, 12, 0x50);
  // Flags 0xF0 have high bits set, so put_Bypass must add 0x1 while keeping them.
  U32At(expected, 8, 0xF0);
  Install(expected);
  Ref<Spreader> spreader = automation::MakeRef<Spreader>(context_);
  int32_t bypass = -1;
  EXPECT_EQ(spreader->get_Bypass(&bypass), automation::E_UNEXPECTED);  // before Init
  ASSERT_EQ(spreader->Init(0x1234), automation::S_OK);
  ASSERT_EQ(spreader->put_Bypass(1), automation::S_OK);
  FlagsTo(expected, 0x1, 0);
  EXPECT_EQ(DriverBlock(expected), expected);
  EXPECT_EQ(spreader->get_Bypass(&bypass), automation::S_OK);
  EXPECT_EQ(bypass, 1);
}

TEST_F(EffectsTest, BassManagerMarksTheGroupsEachWriteChanges) {
  // A 156-byte block. Submix-EQ writes set 0x2 and clear 0x4, channel-EQ writes do the reverse,
  // levels and gains set both, and bypass sets all three.
  std::vector<uint8_t> expected = Patterned(driver::kEffectBassManager, 0, 156, 0x11);
  U32At(expected, 8, 0);
  Install(expected);
  Ref<KreqBassMgr> bass = automation::MakeRef<KreqBassMgr>(context_);
  // Frequencies are stored as whole numbers cut toward zero: 99.9 becomes 99 and 120.7 becomes
  // 120. SetChannelGain(2, ...) writes at 116.
  const Change changes[] = {
      {"SubmixLevel", [&] { return bass->put_SubmixLevel(0.5f); },
       [](auto& b) { F32At(b, 148, 0.5f), FlagsTo(b, 0x6, 0); }},
      {"SubmixReturnLevel", [&] { return bass->put_SubmixReturnLevel(0.25f); },
       [](auto& b) { F32At(b, 152, 0.25f), FlagsTo(b, 0x6, 0); }},
      {"SubmixEqFreq", [&] { return bass->put_SubmixEqFreq(99.9f); },
       [](auto& b) { U32At(b, 136, 99), FlagsTo(b, 0x2, 0x4); }},
      {"SubmixEqGain", [&] { return bass->put_SubmixEqGain(-3.0f); },
       [](auto& b) { F32At(b, 144, -3.0f), FlagsTo(b, 0x2, 0x4); }},
      {"ChanEqFreq", [&] { return bass->put_ChanEqFreq(120.7f); },
       [](auto& b) { U32At(b, 16, 120), FlagsTo(b, 0x4, 0x2); }},
      {"ChanEqGain", [&] { return bass->put_ChanEqGain(6.0f); },
       [](auto& b) { F32At(b, 24, 6.0f), FlagsTo(b, 0x4, 0x2); }},
      {"SetChannelGain", [&] { return bass->SetChannelGain(2, 0.5f); },
       [](auto& b) { F32At(b, 116, 0.5f), FlagsTo(b, 0x6, 0); }},
      {"bBypass", [&] { return bass->put_bBypass(1); }, [](auto& b) { FlagsTo(b, 0x7, 0); }},
      {"Init", [&] { return bass->Init(); },
       [](auto& b) {
         // Init writes gains of 1.0 at 20 and 140 and fixed words at 12 and 132, then clears 0x2
         // and 0x4 while 0x1 from bBypass stays.
         F32At(b, 20, 1.0f), F32At(b, 140, 1.0f), U32At(b, 12, 0x13F01), U32At(b, 132, 0x10102), FlagsTo(b, 0, 0x6);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.put(), automation::S_OK);
    c.expect(expected);
    EXPECT_EQ(DriverBlock(expected), expected);
  }
  float hz = 0;
  EXPECT_EQ(bass->get_SubmixEqFreq(&hz), automation::S_OK);
  // The getter returns the stored 99, not the 99.9 that was put.
  EXPECT_EQ(hz, 99.0f);
  float gain = 0;
  // Channel 6 and a NaN gain are both refused; the final comparison shows that neither touched the
  // driver's block.
  EXPECT_EQ(bass->GetChannelGain(6, &gain), automation::E_INVALIDARG);  // no such channel
  EXPECT_EQ(bass->put_ChanEqGain(std::numeric_limits<float>::quiet_NaN()), automation::E_INVALIDARG);
  EXPECT_EQ(DriverBlock(expected), expected);
}

TEST_F(EffectsTest, BassManagerAnswers1627WhenTheBlockCannotBeRead) {
  Ref<KreqBassMgr> bass = automation::MakeRef<KreqBassMgr>(context_);
  const size_t sets = Sets();
  // A reply one byte short is no block.
  device_->shortReplyCode = driver::IOCTL_PLUGIN_GET_CTRLS;
  // 155 bytes is one short of the 156-byte block, so every read of it fails with
  // kDriverBlockFailed.
  device_->shortReplyBytes = 155;
  float level = 42.0f;
  EXPECT_EQ(bass->get_SubmixLevel(&level), automation::kDriverBlockFailed);
  // On failure the out value is left as it was.
  EXPECT_EQ(level, 42.0f);
  EXPECT_EQ(bass->put_SubmixLevel(1.0f), automation::kDriverBlockFailed);
  EXPECT_EQ(bass->Init(), automation::kDriverBlockFailed);
  // put_SubmixLevel and Init fail in the same way, and the unchanged count shows that no set
  // request went out.
  EXPECT_EQ(Sets(), sets);  // nothing was written
}

TEST_F(EffectsTest, PrivateEqualizerBandsRoundTripAndAnswerTheirRequests) {
  Ref<EQPrivate> eq = automation::MakeRef<EQPrivate>(context_);
  ASSERT_EQ(eq->Init(), automation::S_OK);
  Ref<IKreqEQBands> bands;
  ASSERT_EQ(eq->GetBands(&bands), automation::S_OK);
  int32_t count = 0;
  ASSERT_EQ(bands->get_Count(&count), automation::S_OK);
  // Init reads the band count from the driver.
  EXPECT_EQ(count, 10);  // the default board's private equalizer

  std::vector<uint8_t> expected = Patterned(driver::kEffectEqBand, 0, 40, 0x77);
  // The band index at offset 12 is 3, matching Item(3) below.
  U32At(expected, 12, 3);
  Install(expected);
  Ref<IKreqEQBand> band;
  ASSERT_EQ(bands->Item(3, &band), automation::S_OK);
  // Flags at 8, channel mask at 16, filter type at 20 and id group at 24, then frequency, gain and
  // bandwidth as floats at 28, 32 and 36. put_Flags replaces the whole word with 0x10, and
  // put_Bypass then adds 0x1.
  const Change changes[] = {
      {"Frequency", [&] { return band->put_Frequency(440.0f); }, [](auto& b) { F32At(b, 28, 440.0f); }},
      {"GainDB", [&] { return band->put_GainDB(-1.5f); }, [](auto& b) { F32At(b, 32, -1.5f); }},
      {"Bandwidth", [&] { return band->put_Bandwidth(0.7f); }, [](auto& b) { F32At(b, 36, 0.7f); }},
      {"IdGroup", [&] { return band->put_IdGroup(9); }, [](auto& b) { U32At(b, 24, 9); }},
      {"FilterType", [&] { return band->put_FilterType(2); }, [](auto& b) { U32At(b, 20, 2); }},
      {"ChannelMask", [&] { return band->put_ChannelMask(0x3F); }, [](auto& b) { U32At(b, 16, 0x3F); }},
      {"Flags", [&] { return band->put_Flags(0x10); }, [](auto& b) { U32At(b, 8, 0x10); }},
      {"Bypass", [&] { return band->put_Bypass(1); }, [](auto& b) { FlagsTo(b, 0x1, 0); }},
  };
  // The band read its block at Init, before the pattern: read it again first.
  int32_t index = -1;
  ASSERT_EQ(band->get_IdxBand(&index), automation::S_OK);
  EXPECT_EQ(index, 3);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.put(), automation::S_OK);
    c.expect(expected);
    EXPECT_EQ(DriverBlock(expected), expected);
  }

  // A band the driver does not have: its requests fail, and say so; Bypass does not.
  Ref<KreqEQBand> missing = automation::MakeRef<KreqEQBand>(context_);
  // Index 10 is one past the last of the 10 bands, and the driver's EINVAL comes back through
  // SystemErrorStatus.
  EXPECT_EQ(missing->Init(10), SystemErrorStatus(EINVAL));
  float frequency = 0;
  EXPECT_EQ(missing->get_Frequency(&frequency), SystemErrorStatus(EINVAL));
  EXPECT_EQ(missing->put_GainDB(1.0f), SystemErrorStatus(EINVAL));
  int32_t bypass = 0;
  EXPECT_EQ(missing->get_Bypass(&bypass), automation::S_OK);
  EXPECT_EQ(missing->put_Bypass(1), automation::S_OK);
}

TEST_F(EffectsTest, PrivateEqualizerRefusesABandCountOutsideTheRange) {
  for (const uint32_t bands : {0u, 2001u}) {
    SCOPED_TRACE(bands);
    // The third field of the driver description carries the band count; 0 and 2001 are both
    // refused.
    UseDriver({4012, 10, bands, true});
    Ref<EQPrivate> eq = automation::MakeRef<EQPrivate>(context_);
    // Init fails with E_FAIL, while GetBands still succeeds but hands back an empty reference.
    EXPECT_EQ(eq->Init(), automation::E_FAIL);
    Ref<IKreqEQBands> none;
    EXPECT_EQ(eq->GetBands(&none), automation::S_OK);
    EXPECT_FALSE(none);
  }
}

}  // namespace
}  // namespace kreq::testing
