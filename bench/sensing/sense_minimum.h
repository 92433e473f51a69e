// The fewest driver requests a sense run can make, counted step by step from the
// sequence the engine follows (docs/sensing-bench.md says how): what the
// benchmark's measured counts are compared with.
#pragma once

#include <cstdint>

namespace sensing_bench {

struct SenseRunShape {
  int attempts = 0;          // measurements taken (two readings each)
  int busyReads = 3;         // reads of 0x24 a sense cycle stays busy (the board's)
  bool headphoneDrive = false;  // the jack's pin has the headphone amplifier
  int mutedSpeakers = 0;     // speaker pins muted at the start and released at the end
};

// One impedance reading on the codec model of the default board.
int64_t MinimumRequestsPerReading(int busyReads);
// The requests of the run beyond those of the idle ticks it spans.
int64_t MinimumRunRequests(const SenseRunShape& shape);

}  // namespace sensing_bench
