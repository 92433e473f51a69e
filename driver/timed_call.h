// A blocking call that the caller waits for only until a deadline. The call runs
// on a thread of its own; when the deadline passes first the caller goes on, and
// the call finishes by itself later, handing its result to a clean-up step
// instead (closing a descriptor it opened, say). A kernel request that never
// returns then holds one thread, not the caller.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace driver {

class TimedCall {
 public:
  using Clock = std::chrono::steady_clock;

  // Runs `work` and returns its result (by convention a count or a negative errno;
  // -EAGAIN when no thread can be had), or nothing when `deadline` passed first;
  // `late` then receives the result on the call's own thread once it comes. While
  // a call that was given up still runs, nothing new is started: the device that
  // holds it would most likely hold the next one too, and threads must not pile
  // up behind it.
  std::optional<int> Run(std::function<int()> work, std::function<void(int)> late, Clock::time_point deadline);

  // Whether a call that was given up is still running.
  bool Stuck() const { return stuck_->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> stuck_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace driver
