// The simulator's time in an in-process benchmark that drives the polling tick
// itself: it stands where the benchmark puts it (the start of the current tick).
#pragma once

#include <chrono>

#include "simulator/clock.h"

namespace bench_support {

class TickClock final : public kdrv22a_sim::Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return now; }
  std::chrono::system_clock::time_point now{};
};

}  // namespace bench_support
