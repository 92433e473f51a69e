// The extensible format record built from the stream fields.
#include <gtest/gtest.h>

#include "audio/wave_format.h"
#include "audio/wave_output.h"

namespace {

using audio::MakeWaveFormat;

// Inputs are rate, bits and channels; the other fields are the values MakeWaveFormat must produce
// from them.
struct FormatCase {
  const char* name;
  float rate;
  int16_t bits;
  int16_t channels;
  uint32_t samplesPerSec;
  uint16_t blockAlign;
  uint32_t avgBytesPerSec;
  uint16_t containerBits;
  uint32_t channelMask;
};

class WaveFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WaveFormat, FollowsTheStreamFields) {
  const FormatCase& c = GetParam();
  const audio::WaveFormatExtensible f = MakeWaveFormat(c.rate, c.bits, c.channels);
  // The tag, extension size and sub-format are expected to be identical in every case; only the
  // fields taken from the stream vary.
  EXPECT_EQ(f.formatTag, 0xFFFE);
  EXPECT_EQ(f.channels, c.channels);
  EXPECT_EQ(f.samplesPerSec, c.samplesPerSec);
  EXPECT_EQ(f.blockAlign, c.blockAlign);
  EXPECT_EQ(f.avgBytesPerSec, c.avgBytesPerSec);
  EXPECT_EQ(f.bitsPerSample, c.containerBits);
  EXPECT_EQ(f.extensionSize, 22);
  EXPECT_EQ(f.validBitsPerSample, c.bits);
  EXPECT_EQ(f.channelMask, c.channelMask);
  EXPECT_EQ(f.subFormat, audio::kSubFormatPcm);
}

// Worked rows: the rate is truncated, not rounded (47999.9 gives 47999). Container bits round the
// valid bits up to whole bytes (20 gives 24, 12 gives 16). blockAlign is channels times container
// bytes (2 x 3 = 6), and avgBytesPerSec is rate times blockAlign (48000 x 6 = 288000). The mask is
// 0x3 for one or two channels, 0x33 for three or four, and 0x3F for five or six.
INSTANTIATE_TEST_SUITE_P(
    Stream, WaveFormat,
    ::testing::Values(FormatCase{"Default", 44100.0f, 16, 2, 44100, 4, 176400, 16, 0x3},
                      FormatCase{"RateTruncated", 47999.9f, 16, 2, 47999, 4, 191996, 16, 0x3},
                      FormatCase{"Mono8", 8000.0f, 8, 1, 8000, 1, 8000, 8, 0x3},
                      FormatCase{"TwentyBitsInThreeBytes", 48000.0f, 20, 2, 48000, 6, 288000, 24, 0x3},
                      FormatCase{"ThreeChannels", 48000.0f, 16, 3, 48000, 6, 288000, 16, 0x33},
                      FormatCase{"FourChannels", 48000.0f, 24, 4, 48000, 12, 576000, 24, 0x33},
                      FormatCase{"FiveChannels", 48000.0f, 16, 5, 48000, 10, 480000, 16, 0x3F},
                      FormatCase{"SixChannels32", 96000.0f, 32, 6, 96000, 24, 2304000, 32, 0x3F},
                      FormatCase{"TwelveBitsInTwoBytes", 22050.0f, 12, 2, 22050, 4, 88200, 16, 0x3}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Rejected formats: zero channels, a container above four bytes (40 bits), zero bits, and rates
// that truncate to 0 (0.5) or are negative.
TEST(WaveFormatPlayable, OnlyWholeContainersOfOneToFourBytes) {
  EXPECT_TRUE(audio::IsPlayable(MakeWaveFormat(48000, 16, 2)));
  EXPECT_TRUE(audio::IsPlayable(MakeWaveFormat(48000, 12, 1)));
  EXPECT_FALSE(audio::IsPlayable(MakeWaveFormat(48000, 16, 0)));
  EXPECT_FALSE(audio::IsPlayable(MakeWaveFormat(48000, 40, 2)));
  EXPECT_FALSE(audio::IsPlayable(MakeWaveFormat(48000, 0, 2)));
  EXPECT_FALSE(audio::IsPlayable(MakeWaveFormat(0.5f, 16, 2)));
  EXPECT_FALSE(audio::IsPlayable(MakeWaveFormat(-48000, 16, 2)));
}

TEST(StatusFromErrno, PutsTheNumberUnder0x8007) {
  // A positive errno goes into the low bits under 0x8007 (19 is 0x13). Zero and negative numbers
  // pass through unchanged.
  EXPECT_EQ(static_cast<int32_t>(audio::StatusFromErrno(19)), static_cast<int32_t>(0x80070013));
  EXPECT_EQ(static_cast<int32_t>(audio::StatusFromErrno(0)), 0);
  EXPECT_EQ(static_cast<int32_t>(audio::StatusFromErrno(-5)), -5);
}

}  // namespace
