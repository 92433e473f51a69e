// A blocking call that the caller waits for only until a deadline. The call runs
// on a worker thread of the caller's TimedCall; when the deadline passes first
// the caller goes on, and the call finishes by itself later, handing its result
// to a clean-up step instead (closing a descriptor it opened, say). A kernel
// request that never returns then holds the worker, not the caller.
//
// The worker is started at the first call and kept for the next ones, so a call
// costs two thread hand-overs, not a thread of its own.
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

  TimedCall() = default;
  // Lets the worker end once it is idle; a call that is stuck keeps it until
  // the call returns, without holding up the destruction.
  ~TimedCall();
  TimedCall(const TimedCall&) = delete;
  TimedCall& operator=(const TimedCall&) = delete;

  // Runs `work` and returns its result (by convention a count or a negative errno;
  // -EAGAIN when no thread can be had), or nothing when `deadline` passed first;
  // `late` then receives the result on the worker once it comes. While a call
  // that was given up still runs, nothing new is started: the device that holds
  // it would most likely hold the next one too.
  std::optional<int> Run(std::function<int()> work, std::function<void(int)> late, Clock::time_point deadline);

  // Whether a call that was given up is still running.
  bool Stuck() const;

 private:
  struct Worker;
  std::shared_ptr<Worker> worker_;
};

}  // namespace driver
