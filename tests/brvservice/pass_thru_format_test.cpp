/*
 * Checks FormatFromIndex and GeometryFor. index % 5 picks the rate: 0 is 48000, 1 is 44100, 4 is
 * 8000. index / 5 picks the layout: 0 is 16-bit stereo, 1 16-bit mono, 2 8-bit stereo, 3 8-bit
 * mono, each with formatTag 1. GeometryFor sizes a block from avgBytesPerSec, cut down to whole
 * frames, and makes the capture ring four blocks and the output ring two.
 */
#include "brvservice/pass_thru_format.h"

#include <gtest/gtest.h>

namespace brvservice {
namespace {

TEST(PassThruFormat, TableGivesRateByIndexModFiveAndLayoutByIndexDivFive) {
  struct Case {
    int index;
    uint32_t rate;
    uint16_t bits, channels;
    uint32_t bytesPerSecond;
  };
  const Case cases[] = {
      {0, 48000, 16, 2, 192000}, {1, 44100, 16, 2, 176400}, {4, 8000, 16, 2, 32000},
      {5, 48000, 16, 1, 96000},  {12, 22050, 8, 2, 44100},  {19, 8000, 8, 1, 8000},
  };
  for (const Case& c : cases) {
    const WaveFormat f = FormatFromIndex(c.index);
    EXPECT_EQ(f.formatTag, 1) << c.index;
    EXPECT_EQ(f.samplesPerSec, c.rate) << c.index;
    EXPECT_EQ(f.bitsPerSample, c.bits) << c.index;
    EXPECT_EQ(f.channels, c.channels) << c.index;
    EXPECT_EQ(f.blockAlign, c.bits / 8 * c.channels) << c.index;
    EXPECT_EQ(f.avgBytesPerSec, c.bytesPerSecond) << c.index;
    EXPECT_EQ(f.cbSize, 0) << c.index;
  }
}

TEST(PassThruFormat, BlockIsAnEighthOfASecondOr4096CutToWholeFrames) {
  struct Case {
    int index;
    uint32_t block;
  };
  const Case cases[] = {
      {0, 24000},  // 125 ms
      {1, 22048},  // 22050 cut to whole 4-byte frames
      {4, 4096},   // 32000 bytes per second is below the threshold
      {5, 12000},
      {13, 4096},  // 11025 Hz 8-bit stereo
      {19, 4096},
  };
  for (const Case& c : cases) {
    const RingGeometry ring = GeometryFor(FormatFromIndex(c.index));
    EXPECT_EQ(ring.block, c.block) << c.index;
    EXPECT_EQ(ring.capture, 4 * c.block) << c.index;
    EXPECT_EQ(ring.output, 2 * c.block) << c.index;
  }
  WaveFormat odd = FormatFromIndex(0);
  // Index 4 at 32000 bytes per second falls back to 4096, and this 33368 does not, so the switch
  // from 4096 to an eighth of a second lies between the two.
  odd.avgBytesPerSec = 32768 + 6 * 100;  // an eighth is 4171: cut to 4168
  EXPECT_EQ(GeometryFor(odd).block, 4168u);
  odd.avgBytesPerSec = 20000;
  // 4096 / 6 is 682 whole frames, and 682 × 6 = 4092.
  odd.blockAlign = 6;  // 4096 cut to whole 6-byte frames
  EXPECT_EQ(GeometryFor(odd).block, 4092u);
}

}  // namespace
}  // namespace brvservice
