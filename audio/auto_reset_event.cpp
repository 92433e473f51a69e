/*
 * Set records a pending signal and wakes one waiter; a successful wait consumes it.
 */
#include "audio/auto_reset_event.h"

namespace audio {

void AutoResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  cv_.notify_one();
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate also catches a Set made before the wait began.
  if (!cv_.wait_for(lock, timeout, [this] { return set_; })) return false;
  set_ = false;
  return true;
}

}  // namespace audio
