// Classifying a jack's readings against its four impedance windows: the
// averaged devices (nothing, microphone, speaker) and the headphone, which a
// pin with headphone drive recognises from the reading taken with the
// amplifier on.
#include "VexoSrv/sensing/jack_sense_analysis.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace vexosrv {

namespace {

constexpr int32_t kInvalid = -1;

struct ChannelAverage {
  int64_t average = 0;
  int32_t count = 0;
};

bool InWindow(int64_t value, const JackSenseData::Window& w) { return value >= w.low && value <= w.high; }

int32_t AttemptsTaken(const JackSenseData& data) {
  return std::clamp(data.sensesAttempted, 0, JackSenseData::kMaxReadings);
}

// The mean of the valid readings of one channel from `start` on, once the
// channel's valid counter reaches the readings needed; no count before that.
ChannelAverage Average(const JackSenseData& data, int channel, int32_t start) {
  ChannelAverage a;
  if (data.validReadings[static_cast<size_t>(channel)] < data.readingsGood) return a;
  int64_t sum = 0;
  const auto& readings = data.readings[static_cast<size_t>(channel)];
  for (int32_t k = std::max(start, 0); k < AttemptsTaken(data); ++k) {
    const int32_t r = readings[static_cast<size_t>(k)];
    if (r == kInvalid) continue;
    sum += r;
    ++a.count;
  }
  if (a.count > 0) a.average = sum / a.count;  // toward zero
  return a;
}

// A channel's average counts once it rests on enough readings; a channel with
// no reading at all has no average, whatever the number needed.
bool Enough(const ChannelAverage& a, int32_t good) { return a.count > 0 && a.count >= good; }

bool WindowTest(const JackSenseData& data, const JackSenseData::Window& w, int32_t leftStart, int32_t rightStart) {
  if (data.validReadings[0] == 0 && data.validReadings[1] == 0) return false;
  const ChannelAverage left = Average(data, 0, leftStart);
  const ChannelAverage right = Average(data, 1, rightStart);
  const bool leftEnough = Enough(left, data.readingsGood);
  const bool rightEnough = Enough(right, data.readingsGood);
  if (!leftEnough && !rightEnough) return false;
  const int64_t value = leftEnough && rightEnough ? (left.average + right.average) / 2
                        : leftEnough             ? left.average
                                                 : right.average;
  return value >= 0 && InWindow(value, w);
}

bool HeadphoneTest(const JackSenseData& data, bool hasHeadphoneDrive) {
  const JackSenseData::Window& w = data.windows[jsHeadphone];
  if (data.validReadings[0] == 0 && data.validReadings[1] == 0) {
    // A pin that measures but never produced a valid reading, and cannot drive
    // headphones, is taken to carry headphones once its attempts are spent.
    return data.sensesAttempted >= data.readingsTotal && !hasHeadphoneDrive;
  }
  const int32_t firstAveraged = hasHeadphoneDrive ? 1 : 0;
  for (int32_t k = 0; k < firstAveraged && k < AttemptsTaken(data); ++k) {
    for (const auto& channel : data.readings) {
      const int32_t r = channel[static_cast<size_t>(k)];
      if (r != kInvalid && InWindow(r, w)) return true;
    }
  }
  // The right channel's average skips attempt 0 even on a pin without drive.
  return WindowTest(data, w, firstAveraged, 1);
}

}  // namespace

int32_t MatchSenseWindows(const JackSenseData& data, bool hasHeadphoneDrive) {
  const int32_t s = hasHeadphoneDrive ? 1 : 0;
  int32_t matches = 0;
  for (const JackSense device : {jsNone, jsMic, jsSpkr}) {
    if (WindowTest(data, data.windows[static_cast<size_t>(device)], s, s)) matches |= DeviceBit(device);
  }
  if (HeadphoneTest(data, hasHeadphoneDrive)) matches |= DeviceBit(jsHeadphone);
  return matches;
}

JackSense DeviceOfMatches(int32_t matches) {
  const auto bits = static_cast<uint32_t>(matches) & 0xFu;
  if (std::popcount(bits) != 1) return jsUnknown;
  return static_cast<JackSense>(std::countr_zero(bits));
}

}  // namespace vexosrv
