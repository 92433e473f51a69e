// What the oscillator writes into a block, sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/null/null_wave_out.h"
#include "audio/oscillator.h"
#include "audio/wave_output.h"
#include "tests/audio/audio_test_support.h"

namespace {

using audio::Oscillator;
using audio::WaveOutput;
using audio_test::Sample;

constexpr int32_t kBlock = WaveOutput::kBufferBytes;

// An oscillator linked to a wave output that is never opened: the output only
// carries the stream fields and the frame counter.
class OscillatorFill : public ::testing::Test {
 protected:
  OscillatorFill() { oscillator.Link(&output); }
  ~OscillatorFill() override { oscillator.Link(nullptr); }

  void SetStream(float rate, int16_t bits, int16_t channels) {
    output.SetSampleRate(rate);
    output.SetBitsPerSample(bits);
    output.SetNumChannels(channels);
  }

  // One block, starting from a fill pattern that the oscillator never writes.
  std::vector<uint8_t> FillBlock() {
    std::vector<uint8_t> block(kBlock, 0xEE);
    EXPECT_EQ(oscillator.FillBuffer(block.data(), kBlock), kBlock);
    return block;
  }

  int Bits() const { return output.BitsPerSample(); }
  int Channels() const { return output.NumChannels(); }
  int FrameBytes() const { return (Bits() + 7) / 8 * Channels(); }
  int32_t At(const std::vector<uint8_t>& block, int frame, int channel) const {
    return Sample(block.data() + frame * FrameBytes() + channel * ((Bits() + 7) / 8), Bits());
  }
  // The largest distance from the offset on one channel over the block's frames.
  int32_t Peak(const std::vector<uint8_t>& block, int channel) const {
    const int32_t offset = Bits() == 8 ? 128 : 0;
    int32_t peak = 0;
    for (int f = 0; f < kBlock / FrameBytes(); ++f) peak = std::max(peak, std::abs(At(block, f, channel) - offset));
    return peak;
  }

  std::shared_ptr<audio::NullWaveOutBackend> backend = std::make_shared<audio::NullWaveOutBackend>();
  WaveOutput output{backend};
  Oscillator oscillator;
};

// Frames at chosen counter values, worked out independently of this code (in
// Python, rounding to float after every float operation as the tone's formula
// does). They pin the arithmetic down to the last bit: the float amplitudes,
// the sine in double, the 6.2832 phase constant, the 0.5 added before
// truncation, the offset and the encodings.
struct GoldenCase {
  const char* name;
  float rate;
  float frequency;
  int16_t bits;
  int16_t channels;
  float pan;
  uint32_t k;                   // the counter value the frame is computed at
  std::vector<int32_t> frame;  // decoded samples, channel 0 first
};

class GoldenFrames : public OscillatorFill, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenFrames, MatchIndependentlyComputedFrames) {
  const GoldenCase& c = GetParam();
  SetStream(c.rate, c.bits, c.channels);
  oscillator.SetFrequency(c.frequency);
  oscillator.SetPan(c.pan);
  output.SetTotalSamples(static_cast<int32_t>(c.k - 1));  // the counter is advanced before use
  const std::vector<uint8_t> block = FillBlock();
  std::vector<int32_t> frame;
  for (int ch = 0; ch < c.channels; ++ch) frame.push_back(At(block, 0, ch));
  EXPECT_EQ(frame, c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Oscillator, GoldenFrames,
    ::testing::Values(
        GoldenCase{"Stereo16First", 48000, 1000, 16, 2, 50, 1, {535, 535}},
        GoldenCase{"Stereo16Third", 48000, 1000, 16, 2, 50, 3, {1567, 1567}},
        GoldenCase{"Stereo16Peak", 48000, 1000, 16, 2, 50, 12, {4095, 4095}},
        GoldenCase{"Stereo16Pan30", 44100, 997, 16, 2, 30, 2, {1607, 689}},
        GoldenCase{"Stereo16Pan30Negative", 44100, 997, 16, 2, 30, 40, {-3243, -1389}},
        GoldenCase{"Mono8Rising", 48000, 1000, 8, 1, 50, 1, {132}},
        GoldenCase{"Mono8Peak", 48000, 1000, 8, 1, 50, 12, {159}},
        GoldenCase{"Mono8Trough", 48000, 1000, 8, 1, 50, 36, {97}},
        GoldenCase{"Stereo20", 48000, 1000, 20, 2, 50, 2, {16962, 16962}},
        GoldenCase{"Stereo24", 48000, 1000, 24, 2, 50, 3, {401273, 401273}},
        GoldenCase{"Stereo32", 48000, 1000, 32, 2, 50, 1, {35037940, 35037940}},
        GoldenCase{"ThreeChannels", 48000, 440, 16, 3, 50, 100, {-4094, -4094, -4094}},
        // After 100000 cycles the 6.2832 constant is 1.47 rad ahead of 2 pi:
        // a 2 pi phase would give a sample near 0 here.
        GoldenCase{"PhaseConstant", 48000, 12000, 16, 1, 50, 400000, {8149}}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// Pan moves the whole tone to one channel and leaves the other at the offset;
// streams that are not stereo carry the same tone, at a quarter of full scale,
// on every channel.
struct PanCase {
  const char* name;
  int16_t bits;
  int16_t channels;
  float pan;
  std::vector<int32_t> peaks;  // per channel
};

class PanPeaks : public OscillatorFill, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanPeaks, PerChannel) {
  const PanCase& c = GetParam();
  SetStream(48000, c.bits, c.channels);
  oscillator.SetFrequency(1000);  // 48 samples a cycle: every block reaches the peaks
  oscillator.SetPan(c.pan);
  const std::vector<uint8_t> block = FillBlock();
  std::vector<int32_t> peaks;
  for (int ch = 0; ch < c.channels; ++ch) peaks.push_back(Peak(block, ch));
  EXPECT_EQ(peaks, c.peaks);
}

INSTANTIATE_TEST_SUITE_P(Oscillator, PanPeaks,
                         ::testing::Values(PanCase{"AllLeft", 16, 2, 0, {8191, 0}},
                                           PanCase{"AllRight", 16, 2, 100, {0, 8191}},
                                           PanCase{"Centre", 16, 2, 50, {4095, 4095}},
                                           PanCase{"AllLeft8Bit", 8, 2, 0, {31, 0}},
                                           PanCase{"MonoIgnoresPan", 16, 1, 0, {8191}},
                                           PanCase{"FourChannelsIgnorePan", 16, 4, 100, {8191, 8191, 8191, 8191}}),
                         [](const ::testing::TestParamInfo<PanCase>& info) { return std::string(info.param.name); });

// With no frequency the phase never moves: every sample is the offset.
struct SilenceCase {
  const char* name;
  int16_t bits;
  uint8_t silentByte;
};

class ZeroFrequency : public OscillatorFill, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(ZeroFrequency, IsSilence) {
  SetStream(48000, GetParam().bits, 2);
  oscillator.SetFrequency(0);
  const std::vector<uint8_t> block = FillBlock();
  const int written = kBlock / FrameBytes() * FrameBytes();
  EXPECT_EQ(std::count(block.begin(), block.begin() + written, GetParam().silentByte), written);
}

INSTANTIATE_TEST_SUITE_P(Oscillator, ZeroFrequency,
                         ::testing::Values(SilenceCase{"Unsigned8BitIs128", 8, 128}, SilenceCase{"Signed16", 16, 0},
                                           SilenceCase{"Signed24", 24, 0}, SilenceCase{"Signed32", 32, 0}),
                         [](const ::testing::TestParamInfo<SilenceCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(OscillatorFill, TwentyBitSamplesAreLeftAligned) {
  SetStream(48000, 20, 2);
  oscillator.SetFrequency(1000);
  const std::vector<uint8_t> block = FillBlock();
  int nonZero = 0;
  for (int i = 0; i + 3 <= kBlock - kBlock % 6; i += 3) {
    EXPECT_EQ(block[i] & 0x0F, 0) << "sample at byte " << i;
    nonZero += block[i + 2] != 0;
  }
  EXPECT_GT(nonZero, 0);
  EXPECT_EQ(Peak(block, 0), 65535);  // 20-bit full scale / 8, once shifted back down
}

// 16384 bytes hold 2730 six-byte frames: the last 4 bytes are not the fill's.
struct TrailingCase {
  const char* name;
  int16_t bits;
  int16_t channels;
  int trailing;
};

class PartialFrame : public OscillatorFill, public ::testing::WithParamInterface<TrailingCase> {};

TEST_P(PartialFrame, TrailingBytesAreLeftAlone) {
  const TrailingCase& c = GetParam();
  SetStream(48000, c.bits, c.channels);
  oscillator.SetFrequency(1000);
  const std::vector<uint8_t> block = FillBlock();
  const int frames = kBlock / FrameBytes();
  EXPECT_EQ(kBlock - frames * FrameBytes(), c.trailing);
  EXPECT_TRUE(std::all_of(block.end() - c.trailing, block.end(), [](uint8_t b) { return b == 0xEE; }));
  EXPECT_NE(block[kBlock - c.trailing - 1], 0xEE);  // the last frame is written
  EXPECT_EQ(output.TotalSamples(), frames);
}

INSTANTIATE_TEST_SUITE_P(Oscillator, PartialFrame,
                         ::testing::Values(TrailingCase{"Stereo24", 24, 2, 4}, TrailingCase{"Stereo20", 20, 2, 4},
                                           TrailingCase{"Mono24", 24, 1, 1}, TrailingCase{"FiveChannels16", 16, 5, 4}),
                         [](const ::testing::TestParamInfo<TrailingCase>& info) {
                           return std::string(info.param.name);
                         });

// Formats the fill has no encoding for: nothing is written, and a frame size
// of zero must not divide anything.
struct NoSampleCase {
  const char* name;
  int16_t bits;
  int16_t channels;
  int32_t counterAfter;
};

class FormatWithoutSamples : public OscillatorFill, public ::testing::WithParamInterface<NoSampleCase> {};

TEST_P(FormatWithoutSamples, WritesNothing) {
  const NoSampleCase& c = GetParam();
  SetStream(48000, c.bits, c.channels);
  const std::vector<uint8_t> block = FillBlock();
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0xEE; }));
  EXPECT_EQ(output.TotalSamples(), c.counterAfter);
}

INSTANTIATE_TEST_SUITE_P(Oscillator, FormatWithoutSamples,
                         ::testing::Values(NoSampleCase{"TwelveBitsStillCountFrames", 12, 2, 4096},
                                           NoSampleCase{"NoChannels", 16, 0, 0}, NoSampleCase{"NoBits", 0, 2, 0},
                                           NoSampleCase{"NegativeChannels", 16, -2, 0}),
                         [](const ::testing::TestParamInfo<NoSampleCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(OscillatorFill, UnlinkedWritesNothingAndReturnsZero) {
  oscillator.Link(nullptr);
  std::vector<uint8_t> block(kBlock, 0xEE);
  EXPECT_EQ(oscillator.FillBuffer(block.data(), kBlock), 0);
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST_F(OscillatorFill, SquareWaveTakesOnlyThePeaks) {
  SetStream(48000, 16, 2);
  oscillator.SetFrequency(1000);
  oscillator.SetWaveForm(Oscillator::kSquareWaveform);
  const std::vector<uint8_t> block = FillBlock();
  int high = 0, low = 0;
  for (int f = 0; f < kBlock / FrameBytes(); ++f) {
    const int32_t v = At(block, f, 0);
    ASSERT_TRUE(v == 4095 || v == -4094) << v << " at frame " << f;  // +-4095 plus 0.5, truncated
    (v > 0 ? high : low)++;
  }
  EXPECT_GT(high, 0);
  EXPECT_GT(low, 0);
}

TEST_F(OscillatorFill, AnyOtherWaveFormIsASine) {
  SetStream(48000, 16, 2);
  oscillator.SetFrequency(1000);
  const std::vector<uint8_t> sine = FillBlock();
  output.SetTotalSamples(0);
  oscillator.SetWaveForm(7);
  EXPECT_EQ(FillBlock(), sine);
}

// The counter lives in the wave output: it advances by one per frame, and
// writing it sets where the next block starts (at the value plus one), so the
// phase carries on from block to block.
TEST_F(OscillatorFill, FrameCounterCarriesThePhase) {
  SetStream(48000, 16, 2);
  oscillator.SetFrequency(441);
  const std::vector<uint8_t> first = FillBlock();
  EXPECT_EQ(output.TotalSamples(), 4096);

  output.SetTotalSamples(1000);
  const std::vector<uint8_t> resumed = FillBlock();
  EXPECT_EQ(output.TotalSamples(), 1000 + 4096);
  // Frame 0 after setting 1000 is frame 1000 of a block started at 0.
  EXPECT_TRUE(std::equal(resumed.begin(), resumed.begin() + (4096 - 1000) * 4, first.begin() + 1000 * 4));
}

TEST_F(OscillatorFill, FrameCounterWrapsAsUnsigned) {
  SetStream(48000, 16, 1);
  oscillator.SetFrequency(1000);
  output.SetTotalSamples(-1);  // 0xFFFFFFFF: the next frame is frame 0, phase 0
  const std::vector<uint8_t> block = FillBlock();
  EXPECT_EQ(At(block, 0, 0), 0);
  EXPECT_EQ(At(block, 1, 0), 1069);  // frame 1 of a mono 16-bit 1 kHz tone
  EXPECT_EQ(output.TotalSamples(), 8192 - 1);
}

TEST_F(OscillatorFill, FieldsAreReadAtEveryFill) {
  SetStream(48000, 16, 2);
  oscillator.SetFrequency(1000);
  (void)FillBlock();
  SetStream(48000, 8, 1);
  oscillator.SetFrequency(0);
  const std::vector<uint8_t> block = FillBlock();
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 128; }));
  EXPECT_EQ(output.TotalSamples(), 4096 + 16384);
}

}  // namespace
