#include "VexoSrv/core/cycle_counter.h"

#include <time.h>

namespace vexosrv {

uint64_t ReadMonotonicNanoseconds() noexcept {
  timespec now{};
  // CLOCK_MONOTONIC_RAW cannot fail on Linux; a zero time stamp is the harmless fallback.
  if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0) return 0;
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

bool HasProcessorCycleCounter() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  return true;
#else
  return false;
#endif
}

}  // namespace vexosrv
