// Time as the simulator sees it; injected so that tests control it.
#pragma once

#include <chrono>

namespace kdrv22a_sim {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;
};

class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace kdrv22a_sim
