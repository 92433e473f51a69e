/*
 * Checks the bass manager control against the simulated codec's bass-manager block. Each test
 * drives the control through a put, a get, Init or a preset load, then reads the result back
 * through DriverBass or the recorded requests. Mark clears the request log, so the GET and SET
 * counts cover only the call under test. The byte-for-byte checks compare LastSetBlock's copy of
 * the last SET payload with the driver's bytes taken before the call.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

#include "tests/VexoSrv/controls/controls_test_env.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::kDriverBlockFailed;
using automation::S_OK;
using driver::IOCTL_BASSMGR_GET_CTRLS;
using driver::IOCTL_BASSMGR_SET_CTRLS;

using BassMgrTest = ControlsTest;

// The block's bytes as the last set request carried them.
driver::BassManagerBytes LastSetBlock(const std::vector<SentRequest>& sets) {
  driver::BassManagerBytes bytes{};
  EXPECT_FALSE(sets.empty());
  // A payload of the wrong size leaves the returned block zeroed instead of copying it, so the
  // byte comparisons fail. An empty list has already failed the expectation above.
  if (!sets.empty() && sets.back().in.size() == bytes.size()) std::memcpy(bytes.data(), sets.back().in.data(), bytes.size());
  return bytes;
}

TEST_F(BassMgrTest, InitSetsTheFiltersAndClearsTheUpdateBits) {
  // Seed flags with all high bits plus both update bits, and filter fields Init must overwrite, so
  // the test sees both what Init writes and what it keeps.
  driver::BassManagerBlock odd = DriverBass();
  odd.flags = 0xFFFFFFF0u | driver::kBassMgrSubmixChanged | driver::kBassMgrChannelChanged;
  odd.channelFilterFlags = 0xFFFFFFFF;
  odd.submixFilterBandwidth = 7.0f;
  ASSERT_EQ(simulated_->dsp().SetBassManager(driver::EncodeBassManager(odd)), 0);
  ASSERT_EQ(bass_->Init(), S_OK);
  const driver::BassManagerBlock now = DriverBass();
  // Init writes these filter flags and unit bandwidths whatever the driver held before, so they
  // change only if Init's own values change.
  EXPECT_EQ(now.channelFilterFlags, 0x13F01u);
  EXPECT_EQ(now.submixFilterFlags, 0x10102u);
  EXPECT_EQ(now.channelFilterBandwidth, 1.0f);
  EXPECT_EQ(now.submixFilterBandwidth, 1.0f);
  EXPECT_EQ(now.flags, 0xFFFFFFF0u) << "the update bits clear, the driver's own bits kept";
  // Init is a single read-modify-write: exactly one fetch and one send.
  EXPECT_EQ(Count(IOCTL_BASSMGR_GET_CTRLS), 1u);
  EXPECT_EQ(Count(IOCTL_BASSMGR_SET_CTRLS), 1u);
}

// Every change: one fetch, one send with its update bits, and every byte the
// change does not own exactly as the driver had it.
TEST_F(BassMgrTest, AChangeSetsItsUpdateBitsAndLeavesOtherBytesAlone) {
  // Each case names a change, the 4-byte field it owns as a byte offset in the encoded block, and
  // which of the two update bits its send must carry.
  struct Case {
    const char* what;
    std::function<automation::Status()> put;
    size_t offset;  // the field the change owns (4 bytes)
    bool submixBit;
    bool channelBit;
  };
  // Channel gains are consecutive 4-byte fields from offset 104, so channel 5 owns bytes 124 to
  // 127 and channel 0 owns 104 to 107. The level and channel-gain changes set both update bits,
  // the filter changes only one.
  const Case cases[] = {
      {"SubmixLevel", [&] { return bass_->put_SubmixLevel(0.25f); }, 144, true, true},
      {"SubmixReturnLevel", [&] { return bass_->put_SubmixReturnLevel(0.5f); }, 148, true, true},
      {"SubmixEqFreq", [&] { return bass_->put_SubmixEqFreq(95.0f); }, 132, true, false},
      {"SubmixEqGain", [&] { return bass_->put_SubmixEqGain(-2.0f); }, 140, true, false},
      {"ChanEqFreq", [&] { return bass_->put_ChanEqFreq(110.0f); }, 12, false, true},
      {"ChanEqGain", [&] { return bass_->put_ChanEqGain(1.5f); }, 20, false, true},
      {"SetChannelGain 5", [&] { return bass_->SetChannelGain(5, 0.75f); }, 104 + 4 * 5, true, true},
      {"SetChannelGain 0", [&] { return bass_->SetChannelGain(0, 0.125f); }, 104, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The driver's block with update bits of the opposite sense, to see both set and cleared.
    driver::BassManagerBlock before = DriverBass();
    // 0x00A50000 fills the non-update bits with a pattern that must come back unchanged.
    before.flags = 0x00A50000u | (c.submixBit ? 0u : driver::kBassMgrSubmixChanged) |
                   (c.channelBit ? 0u : driver::kBassMgrChannelChanged);
    ASSERT_EQ(simulated_->dsp().SetBassManager(driver::EncodeBassManager(before)), 0);
    // Taken after the seed is stored, so these are exactly the driver's bytes, the reference for
    // every byte the change must not touch.
    const driver::BassManagerBytes old = DriverBassBytes();
    // Marked after seeding so the counts below see only the put's own fetch and send.
    Mark();
    ASSERT_EQ(c.put(), S_OK);
    EXPECT_EQ(Count(IOCTL_BASSMGR_GET_CTRLS), 1u);
    const auto sets = Sent(IOCTL_BASSMGR_SET_CTRLS);
    ASSERT_EQ(sets.size(), 1u);
    const driver::BassManagerBytes sent = LastSetBlock(sets);
    // Bytes 4 to 7 hold the flags word; the loop below skips them because they are checked here.
    const uint32_t flags = driver::LoadU32(sent, 4);
    EXPECT_EQ((flags & driver::kBassMgrSubmixChanged) != 0, c.submixBit);
    EXPECT_EQ((flags & driver::kBassMgrChannelChanged) != 0, c.channelBit);
    EXPECT_EQ(flags & ~(driver::kBassMgrSubmixChanged | driver::kBassMgrChannelChanged), 0x00A50000u);
    for (size_t i = 0; i < sent.size(); ++i) {
      // Skip the flags word and the owned field; every other byte must equal the driver's.
      if ((i >= 4 && i < 8) || (i >= c.offset && i < c.offset + 4)) continue;
      ASSERT_EQ(sent[i], old[i]) << "byte " << i;
    }
    // Each case's value differs from the driver's, so a put that wrote to the wrong offset fails
    // either here or in the loop.
    EXPECT_NE(std::memcmp(sent.data() + c.offset, old.data() + c.offset, 4), 0) << "the field changed";
  }
  // After every case's send, the driver's description must show no CHANGED marker.
  EXPECT_EQ(simulated_->dsp().Describe().find("CHANGED"), std::string::npos);
}

TEST_F(BassMgrTest, FrequenciesAreWholeHertzAndBypassTakesTheLowBitsOnly) {
  // 80.9 Hz is stored as 80, and the get returns the stored whole number, not the value that was
  // put.
  ASSERT_EQ(bass_->put_SubmixEqFreq(80.9f), S_OK);
  EXPECT_EQ(DriverBass().submixFilterFrequencyHz, 80);
  float frequency = 0;
  ASSERT_EQ(bass_->get_SubmixEqFreq(&frequency), S_OK);
  EXPECT_EQ(frequency, 80.0f);
  // Negative frequencies also drop their fraction toward zero: -12.7 becomes -12.
  ASSERT_EQ(bass_->put_ChanEqFreq(-12.7f), S_OK);
  EXPECT_EQ(DriverBass().channelFilterFrequencyHz, -12);
  // A float beyond int32 range is stored as INT32_MAX instead of overflowing.
  ASSERT_EQ(bass_->put_ChanEqFreq(1e20f), S_OK);
  EXPECT_EQ(DriverBass().channelFilterFrequencyHz, std::numeric_limits<int32_t>::max());

  // Bypass is judged by the low 16 bits. -1 has them all set, so bypass turns on and reads back as
  // 1.
  ASSERT_EQ(bass_->put_bBypass(-1), S_OK);
  EXPECT_EQ(DriverBass().flags & driver::kBassMgrBypass, 1u);
  int16_t bypass = 0;
  ASSERT_EQ(bass_->get_bBypass(&bypass), S_OK);
  EXPECT_EQ(bypass, 1);
  // 0x10000 as stored in a preset: its low 16 bits are 0.
  InstallNumber("Presets\\BassMgr\\HighBitsOnly", "bBypass", 0x10000);
  // A preset's stored number goes through the same rule, so 0x10000 switches bypass off.
  ASSERT_EQ(bass_->presetMgr()->LoadPreset("HighBitsOnly"), S_OK);
  EXPECT_EQ(DriverBass().flags & driver::kBassMgrBypass, 0u);
}

TEST_F(BassMgrTest, AGetAsksTheDriverEachTime) {
  driver::BassManagerBlock changed = DriverBass();
  changed.submixReturnLevel = 0.3f;
  changed.channelGains[2] = 0.6f;
  ASSERT_EQ(simulated_->dsp().SetBassManager(driver::EncodeBassManager(changed)), 0);
  float value = 0;
  ASSERT_EQ(bass_->get_SubmixReturnLevel(&value), S_OK);
  EXPECT_EQ(value, 0.3f);
  ASSERT_EQ(bass_->GetChannelGain(2, &value), S_OK);
  EXPECT_EQ(value, 0.6f);
  // Each get is one fetch with no send, so the values changed underneath show up at once: two
  // GETs, no SET.
  EXPECT_EQ(Count(IOCTL_BASSMGR_GET_CTRLS), 2u);
  EXPECT_EQ(Count(IOCTL_BASSMGR_SET_CTRLS), 0u);
}

TEST_F(BassMgrTest, WithoutADriverGetsReadTheLastCopyAndChangesFail) {
  ASSERT_EQ(bass_->put_SubmixLevel(0.4f), S_OK);
  // With the driver stopped, a get answers from the last block the control exchanged, while a put
  // needs a fetch and fails with kDriverBlockFailed.
  simulated_->Stop();
  float level = 0;
  EXPECT_EQ(bass_->get_SubmixLevel(&level), S_OK);
  EXPECT_EQ(level, 0.4f);
  EXPECT_EQ(bass_->put_SubmixLevel(0.9f), kDriverBlockFailed);
  simulated_->Resume();
  // The refused 0.9 reached neither the driver nor the copy, so after Resume the driver still
  // reads 0.4.
  ASSERT_EQ(bass_->get_SubmixLevel(&level), S_OK);
  EXPECT_EQ(level, 0.4f);
}

TEST_F(BassMgrTest, BadChannelsAndNumbersAreRefusedWithoutAnExchange) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float out = 0;
  // Channel 5 was accepted earlier but 6 is refused, so the range is 0 to 5; the most negative
  // index, NaN and infinities are refused as well.
  const struct {
    const char* what;
    std::function<automation::Status()> call;
  } cases[] = {
      {"channel -1", [&] { return bass_->SetChannelGain(-1, 1.0f); }},
      {"channel 6", [&] { return bass_->SetChannelGain(6, 1.0f); }},
      {"get channel 6", [&] { return bass_->GetChannelGain(6, &out); }},
      {"get channel min", [&] { return bass_->GetChannelGain(std::numeric_limits<int32_t>::min(), &out); }},
      {"NaN level", [&] { return bass_->put_SubmixLevel(kNaN); }},
      {"infinite frequency", [&] { return bass_->put_SubmixEqFreq(kInf); }},
      {"-infinite channel frequency", [&] { return bass_->put_ChanEqFreq(-kInf); }},
      {"NaN channel gain", [&] { return bass_->SetChannelGain(1, kNaN); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), E_INVALIDARG);
  }
  // No refused case reached the driver, not even with a fetch.
  EXPECT_TRUE(recorder_->sent.empty());
}

}  // namespace
}  // namespace vexosrv::testing
