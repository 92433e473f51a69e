/*
 * Counts live objects and explicit locks in one process-wide atomic, and runs a stored callback
 * when that count returns to zero.
 */
#include "automation/module.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace automation {

namespace {

std::atomic<int32_t> g_lockCount{0};

std::mutex& CallbackMutex() {
  static std::mutex m;
  return m;
}

std::function<void()>& Callback() {
  static std::function<void()> callback;
  return callback;
}

}  // namespace

void Module::Lock() { g_lockCount.fetch_add(1, std::memory_order_relaxed); }

void Module::Unlock() {
  // fetch_sub returns the old value, so only the Unlock that takes the count from 1 to 0 goes on
  // to run the callback.
  if (g_lockCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  std::function<void()> callback;
  {
    std::lock_guard<std::mutex> lock(CallbackMutex());
    callback = Callback();
  }
  // Called outside the lock: the callback may well create or release objects.
  if (callback) callback();
}

int32_t Module::LockCount() { return g_lockCount.load(std::memory_order_acquire); }

void Module::SetOnZero(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(CallbackMutex());
  Callback() = std::move(callback);
}

}  // namespace automation
