/*
 * Runs each call of a TimedCall on one detached worker thread, which shares a Worker block with it
 * through a shared_ptr so that either side may outlive the other. Run hands the call over under
 * the mutex and waits on `finished` until the deadline. Serve runs the call unlocked, then either
 * posts the result back or, once the caller has given up, passes it to `late`.
 */
#include "driver/timed_call.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace driver {

// What the caller and the worker share; whichever finishes last frees it.
struct TimedCall::Worker {
  std::mutex mutex;
  std::condition_variable wake;      // a call to run, or the end
  std::condition_variable finished;  // the call the caller waits for has ended
  std::function<int()> work;
  std::function<void(int)> late;
  bool pending = false;  // `work` is waiting for the worker
  bool done = false;
  bool givenUp = false;
  bool quit = false;
  int result = 0;
  // Atomic because Stuck reads it without the mutex; Run sets it on giving up, and the worker
  // clears it only after `late` has run.
  std::atomic<bool> stuck{false};

  void Serve() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return pending || quit; });
      if (!pending) return;
      pending = false;
      std::function<int()> call = std::move(work);
      lock.unlock();
      const int value = call();
      lock.lock();
      // Decided under the lock, so Run's timed wait and this step agree on whether the result is
      // returned or goes to `late`.
      if (!givenUp) {
        result = value;
        done = true;
        finished.notify_one();
        continue;
      }
      std::function<void(int)> cleanUp = std::move(late);
      lock.unlock();
      if (cleanUp) cleanUp(value);
      lock.lock();
      stuck = false;
    }
  }
};

TimedCall::~TimedCall() {
  if (!worker_) return;
  std::lock_guard lock(worker_->mutex);
  worker_->quit = true;
  worker_->wake.notify_one();
}

bool TimedCall::Stuck() const { return worker_ && worker_->stuck.load(); }

std::optional<int> TimedCall::Run(std::function<int()> work, std::function<void(int)> late,
                                  Clock::time_point deadline) {
  if (Stuck()) return std::nullopt;
  if (!worker_) {
    auto worker = std::make_shared<Worker>();
    try {
      std::thread([worker] { worker->Serve(); }).detach();
    } catch (const std::system_error&) {
      // worker_ stays empty, so the next Run tries to start a thread again.
      return -EAGAIN;
    }
    worker_ = std::move(worker);
  }
  Worker& w = *worker_;
  std::unique_lock lock(w.mutex);
  w.work = std::move(work);
  w.late = std::move(late);
  w.pending = true;
  w.done = false;
  w.givenUp = false;
  w.wake.notify_one();
  if (w.finished.wait_until(lock, deadline, [&] { return w.done; })) return w.result;
  w.givenUp = true;
  w.stuck = true;
  return std::nullopt;
}

}  // namespace driver
