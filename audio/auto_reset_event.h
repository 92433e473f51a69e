#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace audio {

// An event that lets one waiter through per Set: a Set with nobody waiting stays
// pending until the next wait, which takes it.
class AutoResetEvent {
 public:
  void Set();
  // True when the event was set within `timeout` (and is clear again).
  bool WaitFor(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_ = false;
};

}  // namespace audio
