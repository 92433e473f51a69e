// The wizard's choices that need no server: the speakers' names and mates, the
// check of a jack's two answers, what an identified jack becomes, the cursor,
// the progress, the volume bar, the test sequence, and the wave reader.
#include <gtest/gtest.h>

#include <QFile>

#include "frontends/SpkWiz/looped_sound.h"
#include "frontends/SpkWiz/spkwiz_rules.h"
#include "tests/support/temp_dir.h"

namespace spkwiz {
namespace {

using namespace vexosrv;

// Checks the speaker wizard's pure rules by calling each function with fixed inputs and comparing
// the results against a table. Speakers are numbered 0 to 5 in left/right mates, and kNoSound
// marks a jack half that made no sound. The pair check, the set-up lookup and the early-end check
// all take these numbers for a jack's tip and ring. Cursor walks each jack in two halves, and
// Progress turns that position into a percent. Only the wave-reading case touches the file system,
// through a temporary directory.
TEST(SpeakerTest, NamesMatesAndTheDeviceEachNeeds) {
  struct Case {
    int speaker;
    const char* name;
    int mate;
    int32_t needs;
  };
  // Mates are the pairs 0/1, 2/3 and 4/5, and both members of a pair need the same device bit.
  const Case cases[] = {
      {0, "Left Front", 1, jsbmSpkr},      {1, "Right Front", 0, jsbmSpkr},     {2, "Left Rear", 3, jsbmSurround},
      {3, "Right Rear", 2, jsbmSurround},  {4, "Center", 5, jsbmCenterLFE},     {5, "Subwoofer", 4, jsbmCenterLFE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpeakerName(c.speaker), c.name);
    EXPECT_EQ(Mate(c.speaker), c.mate);
    EXPECT_TRUE(JackSupports(c.needs, c.speaker)) << c.speaker;
    // Every other bit set, with only the needed one cleared, must still fail, so support rests on
    // that one bit alone.
    EXPECT_FALSE(JackSupports(jsbmAll & ~c.needs, c.speaker)) << c.speaker;
  }
  EXPECT_EQ(SpeakerName(kNoSound), "(Not a Surround Speaker)");
  // Index 6 is past the last speaker, so it gets the same placeholder name as kNoSound.
  EXPECT_EQ(SpeakerName(6), "(Not a Surround Speaker)");
  // A silent half is accepted even when the device mask is 0.
  EXPECT_TRUE(JackSupports(0, kNoSound));
}

TEST(ValidatePairTest, MatesPassOneSidedAndStrangersDoNot) {
  struct Case {
    int tip, ring;
    PairVerdict verdict;
  };
  // Two silent halves count as Valid, while one silent half gives OnlyOneSounded. The same speaker
  // on both halves, as in 2/2, is NotTheMate.
  const Case cases[] = {
      {0, 1, PairVerdict::Valid},          {1, 0, PairVerdict::Valid},
      {4, 5, PairVerdict::Valid},          {kNoSound, kNoSound, PairVerdict::Valid},
      {0, kNoSound, PairVerdict::OnlyOneSounded}, {kNoSound, 3, PairVerdict::OnlyOneSounded},
      {0, 2, PairVerdict::NotTheMate},     {2, 2, PairVerdict::NotTheMate},
      {5, 0, PairVerdict::NotTheMate},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidatePair(c.tip, c.ring), c.verdict) << c.tip << " " << c.ring;
}

TEST(SetupForTest, FirstMatchingRowGivesConfigurationAndSwap) {
  struct Case {
    int tip, ring;
    JackSense configuration;
    int dac;
    int32_t swap;
  };
  // The dac follows the pair: 0 for front, 1 for rear and 2 for centre/LFE. The swap is -1 when
  // the tip answered the pair's second speaker, so 1/0 swaps. A silent tip with ring 1 keeps swap
  // 0, while tip 5 alone gives -1.
  const Case cases[] = {
      {0, 1, jsSpkr, 0, 0},           {1, 0, jsSpkr, 0, -1},        {2, 3, jsSurround, 1, 0},
      {3, 2, jsSurround, 1, -1},      {4, 5, jsCenterLFE, 2, 0},    {5, 4, jsCenterLFE, 2, -1},
      {kNoSound, 1, jsSpkr, 0, 0},    {5, kNoSound, jsCenterLFE, 2, -1},
      // The front rows come first: a jack answered "left front" then "left rear" is a front jack.
      {0, 2, jsSpkr, 0, 0},
  };
  for (const Case& c : cases) {
    const auto setup = SetupFor(c.tip, c.ring);
    ASSERT_TRUE(setup) << c.tip << " " << c.ring;
    EXPECT_EQ(setup->configuration, c.configuration);
    EXPECT_EQ(setup->dac, c.dac);
    EXPECT_EQ(setup->swap, c.swap);
  }
  // With nothing heard on either half, no set-up is returned.
  EXPECT_FALSE(SetupFor(kNoSound, kNoSound));
}

TEST(RestoreTest, OnlySpeakerModesComeBack) {
  // Of the modes jsNone through 9, only the three speaker modes report true.
  for (int mode = jsNone; mode <= 9; ++mode) {
    EXPECT_EQ(RestoresDefaultSpeakerMode(mode), mode == jsSpkr || mode == jsSurround || mode == jsCenterLFE) << mode;
  }
}

// A cursor starts before jack 0's first half, and Prev there leaves it unchanged. With last index
// 0, the position (0, right) is AtEnd and (1, left) is BeyondEnd.
TEST(CursorTest, WalksHalvesForwardAndBack) {
  Cursor cursor;
  EXPECT_TRUE(cursor.AtBeginning());
  cursor.Prev();
  EXPECT_TRUE(cursor.AtBeginning());
  cursor.Next();
  EXPECT_EQ(cursor.index, 0);
  EXPECT_TRUE(cursor.right);
  EXPECT_TRUE(cursor.AtEnd(0));
  cursor.Next();
  EXPECT_EQ(cursor.index, 1);
  EXPECT_FALSE(cursor.right);
  EXPECT_TRUE(cursor.BeyondEnd(0));
  cursor.Prev();
  EXPECT_EQ(cursor.index, 0);
  EXPECT_TRUE(cursor.right);
}

TEST(EarlyEndTest, ThreeJacksHeardBeforeTheCursor) {
  const int tips[] = {0, kNoSound, 4, 2, 2};
  const int rings[] = {1, kNoSound, 5, 3, 3};
  // Only jacks before the given index are counted. Up to index 2 only jack 0 sounded.
  EXPECT_FALSE(IdentifiedAllSpeakersEarly(2, tips, rings));
  EXPECT_FALSE(IdentifiedAllSpeakersEarly(3, tips, rings));  // the silent jack does not count
  EXPECT_TRUE(IdentifiedAllSpeakersEarly(4, tips, rings));
  const int loud[] = {0, 2, 4};
  // Each jack here has the same speaker on tip and ring, and it still counts as heard.
  EXPECT_TRUE(IdentifiedAllSpeakersEarly(3, loud, loud));
}

TEST(ProgressTest, HalvesOverTheOccupiedJacks) {
  // Halves done are index*2 + right, out of 2*jacks. For example, (0, right) with 3 jacks gives
  // 1*100/6 = 16, and (2, right) gives 5*100/6 = 83, truncated.
  EXPECT_EQ(Progress(Cursor{0, false}, 3), 0);
  EXPECT_EQ(Progress(Cursor{0, true}, 3), 16);
  EXPECT_EQ(Progress(Cursor{2, true}, 3), 83);
  // With zero jacks the result is 0.
  EXPECT_EQ(Progress(Cursor{0, false}, 0), 0);
}

TEST(VolumeTest, BarAndMixerValues) {
  struct Case {
    uint32_t volume;
    int bar;
  };
  // The bar is minus the volume in tenths of 65535, rounded: 3276 rounds to 0 and 3277 rounds to
  // -1.
  const Case cases[] = {{0, 0}, {65535, -10}, {32767, -5}, {3276, 0}, {3277, -1}};
  for (const Case& c : cases) EXPECT_EQ(VolumeToBar(c.volume), c.bar) << c.volume;
  // The way back multiplies by 6553, so -10 gives 65530, not 65535.
  EXPECT_EQ(BarToVolume(-10), 65530u);
  EXPECT_EQ(BarToVolume(-3), 19659u);
  EXPECT_EQ(BarToVolume(0), 0u);
}

TEST(TestSequenceTest, ThreeTicksEachThenBackToTheFirst) {
  TestSequence sequence;
  std::vector<int> heard;
  bool wrapped = false;
  // The loop is capped at 18 ticks in case Advance never reports the wrap.
  for (int tick = 0; tick < 18 && !wrapped; ++tick) {
    heard.push_back(sequence.speaker);
    wrapped = sequence.Advance();
  }
  EXPECT_TRUE(wrapped);
  // Advance returns true on its 18th call, when speaker 5's third tick returns the sequence to
  // speaker 0.
  EXPECT_EQ(heard, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5}));
  EXPECT_EQ(TestSoundFile(4), "sounds/center_brown.wav");
  EXPECT_EQ(IdentifySoundFile(true), "sounds/BrownRight.wav");
}

TEST(ReadWaveTest, SixteenBitPcmOnly) {
  test_support::TempDir dir("spkwiz-wave-");
  // The helper writes the bytes under the temporary directory and returns the path for ReadWave.
  const auto write = [&](const char* name, const QByteArray& bytes) {
    const QString path = QString::fromStdString(dir.path()) + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  };
  // 2 channels, 48 kHz, 16 bits, two frames.
  QByteArray good("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x80\xbb\0\0\0\xee\x02\0\x04\0\x10\0data\x08\0\0\0"
                  "\x01\0\x02\0\x03\0\x04\0",
                  52);
  LoopedSound::Wave wave;
  QString error;
  ASSERT_TRUE(LoopedSound::ReadWave(write("good.wav", good), &wave, &error)) << error.toStdString();
  EXPECT_EQ(wave.rate, 48000u);
  EXPECT_EQ(wave.channels, 2);
  EXPECT_EQ(wave.data.size(), 8u);
  QByteArray eightBit = good;
  // Offset 34 is the WAV bits-per-sample field, and 8 bits is rejected.
  eightBit[34] = 8;
  EXPECT_FALSE(LoopedSound::ReadWave(write("eight.wav", eightBit), &wave, &error));
  // The first 40 bytes stop right after the "data" tag, before the chunk's size field.
  EXPECT_FALSE(LoopedSound::ReadWave(write("short.wav", good.left(40)), &wave, &error));
  EXPECT_FALSE(LoopedSound::ReadWave(write("text.wav", "hello"), &wave, &error));
  EXPECT_FALSE(LoopedSound::ReadWave(QString::fromStdString(dir.path()) + "/none.wav", &wave, &error));
  // Only the missing-file failure has its message prefix checked.
  EXPECT_TRUE(error.startsWith("Sound file missing: "));
}

}  // namespace
}  // namespace spkwiz
