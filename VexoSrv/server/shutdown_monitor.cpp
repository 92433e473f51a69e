/*
 * Runs a background thread that waits for Signal(), then keeps waiting until one whole quiet
 * period passes with no further signal. Only then, if lockCount returns zero, does it call
 * onQuiet. Start launches the thread. Stop, which the destructor also runs, sets the stop flag,
 * wakes the thread and joins it. All flags share one mutex and one condition variable.
 */
#include "VexoSrv/server/shutdown_monitor.h"

namespace vexosrv {

ShutdownMonitor::ShutdownMonitor(std::chrono::milliseconds quietPeriod,
                                 std::function<int32_t()> lockCount, std::function<void()> onQuiet)
    : quietPeriod_(quietPeriod), lockCount_(std::move(lockCount)), onQuiet_(std::move(onQuiet)) {}

ShutdownMonitor::~ShutdownMonitor() { Stop(); }

void ShutdownMonitor::Start() { thread_ = std::thread([this] { Run(); }); }

void ShutdownMonitor::Signal() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    activity_ = true;
    signalled_ = true;
  }
  wake_.notify_all();
}

void ShutdownMonitor::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ShutdownMonitor::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return signalled_ || stop_; });
    if (stop_) return;
    signalled_ = false;
    // Every signal within the quiet period starts it again.
    for (;;) {
      activity_ = false;
      // wait_for returns false only when the quiet period ran out with neither a new signal nor a
      // stop, which ends the restart loop.
      if (!wake_.wait_for(lock, quietPeriod_, [this] { return signalled_ || stop_; })) break;
      if (stop_) return;
      signalled_ = false;
    }
    // A count that is not zero sends the thread back to waiting for the next signal.
    if (activity_ || lockCount_() != 0) continue;
    // The mutex is released so that onQuiet, or a Signal from another thread, does not block on
    // it.
    lock.unlock();
    onQuiet_();
    lock.lock();
  }
}

}  // namespace vexosrv
