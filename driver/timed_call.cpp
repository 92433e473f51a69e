#include "driver/timed_call.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace driver {

namespace {

// What the caller and the call's thread share; whichever finishes last frees it.
struct CallState {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool givenUp = false;
  int result = 0;
};

}  // namespace

std::optional<int> TimedCall::Run(std::function<int()> work, std::function<void(int)> late,
                                  Clock::time_point deadline) {
  if (Stuck()) return std::nullopt;
  auto state = std::make_shared<CallState>();
  try {
    std::thread([state, stuck = stuck_, work = std::move(work), late = std::move(late)] {
      const int result = work();
      std::unique_lock lock(state->mutex);
      state->done = true;
      state->result = result;
      if (!state->givenUp) {
        state->finished.notify_one();
        return;
      }
      lock.unlock();
      if (late) late(result);
      stuck->store(false);
    }).detach();
  } catch (const std::system_error&) {
    return -EAGAIN;
  }
  std::unique_lock lock(state->mutex);
  if (state->finished.wait_until(lock, deadline, [&] { return state->done; })) return state->result;
  state->givenUp = true;
  stuck_->store(true);
  return std::nullopt;
}

}  // namespace driver
