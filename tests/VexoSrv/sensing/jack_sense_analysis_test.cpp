// The classification of a jack's readings, on tables of readings without
// hardware: the averaged windows with their gate and integer averages, the
// headphone reading taken through the amplifier, the rule for a pin that never
// reads anything, and what several or no matching windows leave.
#include "VexoSrv/sensing/jack_sense_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexosrv::testing {
namespace {

constexpr int32_t X = -1;  // an invalid reading

// The readings of `left.size()` attempts (the right channel as long, or all
// invalid when empty), with the valid counters the measurement keeps.
JackSenseData Readings(const std::vector<int32_t>& left, std::vector<int32_t> right = {}) {
  if (right.empty()) right.assign(left.size(), X);
  JackSenseData data;
  data.sensesAttempted = static_cast<int32_t>(left.size());
  for (size_t k = 0; k < left.size(); ++k) {
    data.readings[0][k] = left[k];
    data.readings[1][k] = right[k];
    if (left[k] != X) ++data.validReadings[0];
    if (right[k] != X) ++data.validReadings[1];
  }
  return data;
}

std::vector<int32_t> Same(size_t count, int32_t value) { return std::vector<int32_t>(count, value); }

JackSense Classify(const JackSenseData& data, bool drive) { return DeviceOfMatches(MatchSenseWindows(data, drive)); }

TEST(JackSenseAnalysisTest, TheMatchingWindowNamesTheDevice) {
  struct Case {
    std::string name;
    bool drive;
    JackSenseData data;
    JackSense device;
  };
  const std::vector<int32_t> mic = {1200, 1300, 1250, 1200, 1250, 1300};
  const std::vector<Case> cases = {
      {"six readings averaging 1250 on both channels", false, Readings(mic, mic), jsMic},
      {"the right channel all invalid: the left decides", false, Readings(mic), jsMic},
      {"the left channel all invalid: the right decides", false, Readings(Same(6, X), mic), jsMic},
      {"average 5000, top of the microphone window", false, Readings(Same(6, 5000)), jsMic},
      {"average 5001, bottom of the speaker window", false, Readings(Same(6, 5001)), jsSpkr},
      {"average 63000, the top of the scale", false, Readings(Same(6, 63000), Same(6, 63000)), jsSpkr},
      {"average 63001 lies in the empty window, above the scale's end", false, Readings(Same(6, 63001)), jsNone},
      {"headphone averages on a pin without drive", false, Readings(Same(6, 300)), jsHeadphone},
      {"five valid of six attempts are too few", false, Readings({1250, 1250, X, 1250, 1250, 1250}), jsUnknown},
      {"readings of 0 are valid and fall in no window", false, Readings(Same(6, 0), Same(6, 0)), jsUnknown},
      {"a headphone through the amplifier at attempt 0", true, Readings({300}), jsHeadphone},
      {"the amplifier's reading on the right channel counts too", true, Readings({X}, {250}), jsHeadphone},
      {"attempt 0 outside the headphone window decides nothing", true, Readings({22000}), jsUnknown},
      {"with drive, attempt 0 is not averaged: six attempts are too few", true, Readings(Same(6, 1250)), jsUnknown},
      {"with drive, the seventh attempt gives six averaged readings", true, Readings(Same(7, 1250)), jsMic},
      {"with drive, attempt 0 does not pull the average", true, Readings({X, 5001, 5001, 5001, 5001, 5001, 5001}),
       jsSpkr},
      {"no valid reading after 12 attempts on a pin without drive: headphone", false, Readings(Same(12, X)),
       jsHeadphone},
      {"after 11 attempts it is still open", false, Readings(Same(11, X)), jsUnknown},
      {"a pin with drive never takes silence for a headphone", true, Readings(Same(12, X)), jsUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(Classify(c.data, c.drive), c.device) << c.name;
}

TEST(JackSenseAnalysisTest, AMicrophoneIsNamedAtTheSixthAnalysisNotEarlier) {
  const std::vector<int32_t> mic = {1200, 1300, 1250, 1200, 1250, 1300};
  for (size_t taken = 1; taken <= mic.size(); ++taken) {
    const std::vector<int32_t> prefix(mic.begin(), mic.begin() + static_cast<std::ptrdiff_t>(taken));
    EXPECT_EQ(Classify(Readings(prefix, prefix), false), taken < 6 ? jsUnknown : jsMic) << taken << " attempts";
  }
}

TEST(JackSenseAnalysisTest, AveragesDropTheirFractions) {
  JackSenseData data = Readings(Same(6, 1001), Same(6, 1000));
  // The microphone window ends at 1000 and the speaker window begins at 1001:
  // (1001 + 1000) / 2 must give 1000.
  data.windows[jsMic] = {501, 1000};
  data.windows[jsSpkr] = {1001, 63000};
  EXPECT_EQ(Classify(data, false), jsMic);

  // 6003 / 6 is 1000 as well, within one channel.
  data = Readings({1000, 1001, 1000, 1001, 1000, 1001});
  data.windows[jsMic] = {501, 1000};
  data.windows[jsSpkr] = {1001, 63000};
  EXPECT_EQ(Classify(data, false), jsMic);
}

TEST(JackSenseAnalysisTest, TheHeadphoneAverageOfTheRightChannelStartsAtTheSecondAttempt) {
  // Six right readings in the headphone window: the microphone test sees no
  // match, the headphone test counts only five of them.
  EXPECT_EQ(Classify(Readings(Same(6, X), Same(6, 400)), false), jsUnknown);
  EXPECT_EQ(Classify(Readings(Same(7, X), Same(7, 400)), false), jsHeadphone);
  // The left channel has no such offset.
  EXPECT_EQ(Classify(Readings(Same(6, 400)), false), jsHeadphone);
}

TEST(JackSenseAnalysisTest, TheGateCountsTheAmplifiersReadingButTheAverageDoesNot) {
  // Attempt 0 is valid, so the valid counter reaches six at the sixth attempt;
  // the averaged range (attempts 1..5) holds only five readings.
  const JackSenseData data = Readings({22000, 1250, 1250, 1250, 1250, 1250});
  EXPECT_EQ(MatchSenseWindows(data, true), 0);
  // The gate itself: with fewer valid readings counted than needed, the
  // readings in the arrays are not looked at.
  JackSenseData gated = Readings(Same(6, 1250));
  gated.validReadings[0] = 5;
  EXPECT_EQ(MatchSenseWindows(gated, false), 0);
}

TEST(JackSenseAnalysisTest, SeveralOrNoMatchingWindowsDecideNothing) {
  // A headphone at attempt 0, and then speaker averages: two windows match.
  std::vector<int32_t> left = {300};
  for (int k = 0; k < 6; ++k) left.push_back(22000);
  const JackSenseData data = Readings(left, left);
  EXPECT_EQ(MatchSenseWindows(data, true), DeviceBit(jsSpkr) | DeviceBit(jsHeadphone));
  EXPECT_EQ(Classify(data, true), jsUnknown);

  struct Case {
    int32_t matches;
    JackSense device;
  };
  const Case cases[] = {{0, jsUnknown}, {1, jsNone},  {2, jsMic},   {4, jsSpkr},
                        {8, jsHeadphone}, {3, jsUnknown}, {12, jsUnknown}, {15, jsUnknown}};
  for (const Case& c : cases) EXPECT_EQ(DeviceOfMatches(c.matches), c.device) << c.matches;
}

TEST(JackSenseAnalysisTest, AWindowWithItsLowEndAboveItsHighEndMatchesNothing) {
  JackSenseData data = Readings(Same(6, 1250), Same(6, 1250));
  data.windows[jsMic] = {5000, 501};
  EXPECT_EQ(MatchSenseWindows(data, false), 0);
  data = Readings({300});
  data.windows[jsHeadphone] = {500, 100};
  EXPECT_EQ(MatchSenseWindows(data, true), 0);
}

TEST(JackSenseAnalysisTest, AChannelWithoutReadingsHasNoAverageEvenWhenNoneAreNeeded) {
  // Needing no readings does not turn an empty channel into an average of 0:
  // (1250 + 0) / 2 would fall below this microphone window.
  JackSenseData data = Readings({1250}, {X});
  data.readingsGood = 0;
  data.windows[jsMic] = {1000, 2000};
  EXPECT_EQ(Classify(data, false), jsMic);
}

}  // namespace
}  // namespace vexosrv::testing
