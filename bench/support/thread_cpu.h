// CPU time of the calling thread, for benchmarks that count the engine's share alone.
#pragma once

#include <time.h>

namespace bench_support {

inline double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

}  // namespace bench_support
