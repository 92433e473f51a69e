#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vexosrv {

// Watches for the lock count reaching zero and, once the count has stayed quiet
// for the quiet period, asks the main thread to end the process. Signal() is called
// whenever the count drops to zero (from any thread); every signal within the quiet
// period restarts it. `onQuiet` runs on the monitor thread and must only post to
// the main thread, which checks the count once more before it quits.
class ShutdownMonitor {
 public:
  ShutdownMonitor(std::chrono::milliseconds quietPeriod, std::function<int32_t()> lockCount,
                  std::function<void()> onQuiet);
  ~ShutdownMonitor();
  ShutdownMonitor(const ShutdownMonitor&) = delete;
  ShutdownMonitor& operator=(const ShutdownMonitor&) = delete;

  void Start();
  void Signal();
  void Stop();

 private:
  void Run();

  const std::chrono::milliseconds quietPeriod_;
  std::function<int32_t()> lockCount_;
  std::function<void()> onQuiet_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool signalled_ = false;  // the auto-reset event
  bool activity_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace vexosrv
