// Fading the tone out to silence and back in, one block per fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
constexpr int kFrames = kBlock / 4;  // 16-bit stereo

// The oscillator under test and an unramped twin on the same stream settings,
// which gives the samples a ramp scales.
class OscillatorRamp : public ::testing::Test {
 protected:
  OscillatorRamp() {
    for (auto* pair : {&tested, &twin}) {
      pair->output.SetSampleRate(48000);
      pair->output.SetBitsPerSample(16);
      pair->output.SetNumChannels(2);
      pair->oscillator.SetFrequency(1000);
      pair->oscillator.Link(&pair->output);
    }
  }
  ~OscillatorRamp() override {
    tested.oscillator.Link(nullptr);
    twin.oscillator.Link(nullptr);
  }

  struct Pair {
    WaveOutput output{std::make_shared<audio::NullWaveOutBackend>()};
    Oscillator oscillator;
    std::vector<uint8_t> Fill() {
      std::vector<uint8_t> block(kBlock);
      (void)oscillator.FillBuffer(block.data(), kBlock);
      return block;
    }
  };

  static int32_t Left(const std::vector<uint8_t>& block, int frame) { return Sample(block.data() + frame * 4, 16); }
  static bool Silent(const std::vector<uint8_t>& block) {
    return std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0; });
  }

  // Every frame is the twin's sample scaled by the gain the ramp has reached,
  // within the rounding of the gain's float steps.
  static void ExpectRamp(const std::vector<uint8_t>& ramped, const std::vector<uint8_t>& plain, bool down) {
    for (int f = 0; f < kFrames; ++f) {
      const double gain = down ? 1.0 - static_cast<double>(f) / kFrames : static_cast<double>(f) / kFrames;
      const double expected = Left(plain, f) * gain;
      ASSERT_NEAR(Left(ramped, f), expected, 2.0) << "frame " << f;
    }
  }

  Pair tested;
  Pair twin;
};

TEST_F(OscillatorRamp, RampDownFadesOverOneBlockThenStaysSilent) {
  (void)tested.Fill();
  (void)twin.Fill();

  EXPECT_EQ(tested.oscillator.RampToZero(), 0);
  EXPECT_EQ(tested.oscillator.RampToZero(), 0);  // asked, not yet faded
  const std::vector<uint8_t> ramped = tested.Fill();
  const std::vector<uint8_t> plain = twin.Fill();
  EXPECT_EQ(Left(ramped, 0), Left(plain, 0));  // starts at full gain
  ExpectRamp(ramped, plain, true);

  EXPECT_EQ(tested.oscillator.RampToZero(), 1);
  EXPECT_TRUE(Silent(tested.Fill()));
  EXPECT_TRUE(Silent(tested.Fill()));  // silence lasts until ResumeFromZero
  EXPECT_EQ(tested.oscillator.RampToZero(), 1);
  EXPECT_EQ(tested.output.TotalSamples(), 4 * kFrames);  // the counter runs on through silence
}

TEST_F(OscillatorRamp, ResumeFromZeroFadesBackIn) {
  EXPECT_EQ(tested.oscillator.RampToZero(), 0);
  (void)tested.Fill();
  (void)twin.Fill();
  EXPECT_TRUE(Silent(tested.Fill()));
  (void)twin.Fill();

  EXPECT_EQ(tested.oscillator.ResumeFromZero(), 0);
  EXPECT_EQ(tested.oscillator.ResumeFromZero(), 0);  // asked, not yet faded in
  const std::vector<uint8_t> ramped = tested.Fill();
  const std::vector<uint8_t> plain = twin.Fill();
  EXPECT_EQ(Left(ramped, 0), 0);  // starts from gain 0
  ExpectRamp(ramped, plain, false);

  EXPECT_EQ(tested.oscillator.ResumeFromZero(), 1);
  EXPECT_EQ(tested.Fill(), twin.Fill());  // full tone again
  EXPECT_EQ(tested.oscillator.ResumeFromZero(), -1);  // back to normal: nothing to resume
}

TEST_F(OscillatorRamp, ResumeWhileNotSilentCancelsAPendingRampDown) {
  EXPECT_EQ(tested.oscillator.ResumeFromZero(), -1);
  EXPECT_EQ(tested.oscillator.RampToZero(), 0);
  EXPECT_EQ(tested.oscillator.ResumeFromZero(), -1);
  EXPECT_EQ(tested.Fill(), twin.Fill());
  EXPECT_EQ(tested.oscillator.RampToZero(), 0);  // a new request, not a finished one
}

// A fade-out asked for before a requested fade-in has run starts over from
// full gain: the request clears the silence.
TEST_F(OscillatorRamp, RampToZeroBeforeTheFadeInRunsFadesOutAgain) {
  EXPECT_EQ(tested.oscillator.RampToZero(), 0);
  (void)tested.Fill();
  (void)twin.Fill();
  EXPECT_EQ(tested.oscillator.ResumeFromZero(), 0);
  EXPECT_EQ(tested.oscillator.RampToZero(), 0);
  const std::vector<uint8_t> ramped = tested.Fill();
  const std::vector<uint8_t> plain = twin.Fill();
  ExpectRamp(ramped, plain, true);
  EXPECT_EQ(tested.oscillator.RampToZero(), 1);
}

TEST_F(OscillatorRamp, EightBitSilenceIsTheOffset) {
  tested.output.SetBitsPerSample(8);
  EXPECT_EQ(tested.oscillator.RampToZero(), 0);
  (void)tested.Fill();
  const std::vector<uint8_t> block = tested.Fill();
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 128; }));
}

}  // namespace
