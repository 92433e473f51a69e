#pragma once

#include <cstdint>

namespace vexosrv {

// The process's one polling timer. The server program provides it (a timer on
// its event loop); tests pass a fake. The Application sets its period and stops
// it (period 0) at its final release.
class PollingTimer {
 public:
  // Stops the running timer if there is one; 0 leaves it stopped, any other
  // period starts it anew. Returns 0, or the platform's error code when the timer
  // cannot be started.
  virtual int SetPeriod(int32_t ms) = 0;

 protected:
  ~PollingTimer() = default;
};

}  // namespace vexosrv
