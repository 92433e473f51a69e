#pragma once

#include <cstdint>
#include <functional>

namespace automation {

// The module's lock count: every live object and every explicit lock keeps the
// process serving. When the count drops to zero the optional callback runs (the
// server starts its quiet period from there). Thread-safe.
class Module {
 public:
  static void Lock();
  static void Unlock();
  static int32_t LockCount();
  // Runs on the thread whose Unlock reached zero; pass {} to remove it.
  static void SetOnZero(std::function<void()> callback);
};

}  // namespace automation
