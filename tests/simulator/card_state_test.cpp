// The card's own state: what it hears of a played signal, its mixer's
// all-or-nothing writes, and what capture gives.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

#include "simulator/card/card_commands.h"
#include "simulator/card/played_signal.h"
#include "simulator/card/simulated_card.h"
#include "tests/support/temp_dir.h"

namespace kdrv22a_sim::testing {
namespace {

// One tone on one channel of a two-channel second at 48 kHz. `name` becomes the test's name
// suffix.
struct ToneCase {
  const char* name;
  double hz;
  double amplitude;  // of full scale
  int channel;       // the channel the tone is on; the other is silent
};

class HeardTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(HeardTone, LevelAndFrequencyOnItsChannelOnly) {
  const ToneCase& c = GetParam();
  constexpr uint32_t kRate = 48000;
  std::vector<int16_t> samples(2 * kRate);
  for (uint32_t f = 0; f < kRate; ++f) {
    samples[2 * f + c.channel] =
        static_cast<int16_t>(std::lround(32767 * c.amplitude * std::sin(2 * std::numbers::pi * c.hz * f / kRate)));
  }
  PlayedSignal heard(kRate, 2);
  // In pieces, as a stream delivers it.
  for (uint32_t f = 0; f < kRate; f += 1000) heard.Add(samples.data() + 2 * f, 1000);
  const auto channels = heard.Channels();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_FALSE(channels[c.channel].silent);
  // Frequency must be within 0.1% of the tone, e.g. ±15 Hz at 15 kHz but ±0.05 Hz at 50 Hz.
  EXPECT_NEAR(channels[c.channel].frequencyHz, c.hz, c.hz * 0.001);
  // A sine's RMS is its peak over √2, e.g. amplitude 0.25 gives 20·log10(0.1768) ≈ -15.05 dBFS.
  EXPECT_NEAR(channels[c.channel].levelDbfs, 20 * std::log10(c.amplitude / std::numbers::sqrt2), 0.1);
  EXPECT_TRUE(channels[1 - c.channel].silent);
  EXPECT_EQ(heard.frames(), kRate);
}

// The cases reach both channels, a full-scale 50 Hz tone (peak exactly 32767) and a quiet 15 kHz
// one.
INSTANTIATE_TEST_SUITE_P(Tones, HeardTone,
                         ::testing::Values(ToneCase{"Left1k", 1000, 0.25, 0}, ToneCase{"Right440", 440, 0.5, 1},
                                           ToneCase{"LeftLow", 50, 1.0, 0}, ToneCase{"RightHigh", 15000, 0.1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The boolean says the card recognised the command, which is checked here. Whether it succeeded is
// left in the result's `ok`.
ControlResult Command(SimulatedCard& card, const std::string& line) {
  ControlResult result;
  EXPECT_TRUE(RunCardCommand(card, SplitWords(line), &result)) << line;
  return result;
}

// Starts from a known 10/20, then tries writes that each must leave both channels untouched.
TEST(CardMixer, AWriteOutsideTheRangeChangesNoChannel) {
  SimulatedCard card;
  ASSERT_TRUE(Command(card, "mixer set Master Playback Volume 10 20").ok);
  for (const char* refused : {"mixer set Master Playback Volume 10 32", "mixer set Master Playback Volume -1",
                              "mixer set 0 1 2 3", "mixer set Nothing 3"}) {
    EXPECT_FALSE(Command(card, refused).ok) << refused;
  }
  EXPECT_EQ(Command(card, "mixer get Master Playback Volume").text, "10 20");
  // Index 0 and the full name address the same control.
  EXPECT_EQ(Command(card, "mixer get 0").text, "10 20");
  // One value sets every channel.
  ASSERT_TRUE(Command(card, "mixer set 0 7").ok);
  EXPECT_EQ(Command(card, "mixer get 0").text, "7 7");
}

TEST(CardMixer, ARangeMayBeEmptyOrInvertedAndTheListSaysSo) {
  SimulatedCard card;
  ASSERT_TRUE(Command(card, "mixer range Master Playback Volume 31 0").ok);
  const std::string list = Command(card, "mixer list").text;
  // The list columns are index, name, type, min, max and channel count. The range 31..0 shows up
  // inverted exactly as set, and the switch line is checked without its index.
  EXPECT_NE(list.find("0\tMaster Playback Volume\tint\t31\t0\t2\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\tMaster Playback Switch\tbool\t0\t1\t2\n"), std::string::npos) << list;
}

TEST(CardCapture, AFileComesBackByteForByteThenSilence) {
  test_support::TempDir dir("card-capture-");
  const std::string path = (dir.path() / "in.raw").string();
  std::vector<uint8_t> bytes(1000);
  // Byte i is i·7+1 modulo 256, so no two neighbouring bytes are equal.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 1000);
  SimulatedCard card;
  ASSERT_TRUE(Command(card, "card capture file " + path).ok);
  // This refusal keeps the earlier file as the source, because the reads below still return its
  // bytes.
  EXPECT_FALSE(Command(card, "card capture file " + path + ".missing").ok);
  for (int stream = 0; stream < 2; ++stream) {  // each stream starts at the beginning
    card.BeginCapture(48000, 2);
    // Pre-filled with 0xEE so that zeros past byte 1000 prove the card wrote silence rather than
    // leaving the buffer alone.
    std::vector<uint8_t> got(1200, 0xEE);
    // Capture takes a byte count: two 600-byte reads ask for 1200 bytes against a 1000-byte file.
    card.Capture(got.data(), 600);
    card.Capture(got.data() + 600, 600);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got.begin()));
    EXPECT_TRUE(std::all_of(got.begin() + 1000, got.end(), [](uint8_t b) { return b == 0; }));
  }
}

TEST(CardCapture, AToneIsHeardAsThatTone) {
  SimulatedCard card;
  ASSERT_TRUE(Command(card, "card capture tone 440 -6").ok);
  // A zero frequency is refused.
  EXPECT_FALSE(Command(card, "card capture tone 0").ok);
  card.BeginCapture(48000, 2);
  std::vector<int16_t> samples(2 * 48000);
  // The byte count is two bytes per 16-bit sample.
  card.Capture(reinterpret_cast<uint8_t*>(samples.data()), samples.size() * 2);
  PlayedSignal heard(48000, 2);
  heard.Add(samples.data(), 48000);
  for (const ChannelSound& sound : heard.Channels()) {
    EXPECT_NEAR(sound.frequencyHz, 440, 0.5);
    // "-6" is read as the peak level, so the RMS is 3.01 dB lower (20·log10(1/√2)). Every channel
    // carries the tone.
    EXPECT_NEAR(sound.levelDbfs, -6 - 3.01, 0.1);
  }
}

}  // namespace
}  // namespace kdrv22a_sim::testing
