// The service's control handler and the console's Ctrl+C handler: a thread that
// waits for the chosen signals (blocked everywhere else) and calls back for each.
#pragma once

#include <signal.h>

#include <functional>
#include <initializer_list>
#include <thread>

namespace brvservice {

class ControlSignals {
 public:
  // Blocks `signals` in this thread and every thread started after, and starts
  // waiting for them.
  ControlSignals(std::initializer_list<int> signals, std::function<void(int)> handler);
  ~ControlSignals();
  ControlSignals(const ControlSignals&) = delete;
  ControlSignals& operator=(const ControlSignals&) = delete;

 private:
  int signalFd_ = -1;
  int quitFd_ = -1;
  std::thread thread_;
};

}  // namespace brvservice
