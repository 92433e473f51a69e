#pragma once

#include <vector>

namespace systray {

// What is plugged in, as the jacks' configurations tell it.
struct DeviceCounts {
  int mics = 0;
  int headphones = 0;
  int lineIns = 0;
  int speakers = 0;
  int badMics = 0;
  int badHeadphones = 0;
  int badSpeakers = 0;
  int frontJacks = 0;

  bool operator==(const DeviceCounts&) const = default;
};

// One jack as the counting reads it. `counted` is false for a jack that is hidden,
// notifies of nothing or is empty (its other fields were not read).
struct JackReading {
  bool counted = false;
  int configuration = 0;  // JackSense
  int sensed = 0;         // JackSense; read only for a jack configured jsNone
  int notify = 0;         // JackSenseBitmaps
  int location = 0;       // 1: the front panel
};

// Counts the devices of `jacks` in index order. In five-point-one mode the front
// microphone and line-in jacks do not count as front jacks.
DeviceCounts CountDevices(const std::vector<JackReading>& jacks, bool fiveOneMode);

}  // namespace systray
