#pragma once

#include <cstdint>

namespace vexosrv {

// A 64-bit cycle count as the event log stores it: two unsigned 32-bit halves.
struct CycleCount {
  uint32_t high;
  uint32_t low;
};

constexpr CycleCount SplitCycles(uint64_t cycles) {
  return {static_cast<uint32_t>(cycles >> 32), static_cast<uint32_t>(cycles)};
}

// Monotonic nanoseconds, unaffected by clock slewing; the counter used where the
// processor has no time-stamp counter.
uint64_t ReadMonotonicNanoseconds() noexcept;

// The processor's time-stamp counter where there is one, else monotonic nanoseconds.
// Inline because the event log brackets single register accesses with it.
inline uint64_t ReadHardwareCycles() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_ia32_rdtsc();
#else
  return ReadMonotonicNanoseconds();
#endif
}

// True when ReadHardwareCycles() counts processor cycles rather than nanoseconds.
bool HasProcessorCycleCounter() noexcept;

// Where the event log takes its time stamps from. Default-constructed it reads the
// hardware; tests hand in their own function so time stamps are repeatable.
class CycleCounter {
 public:
  using SourceFn = uint64_t (*)(void* context) noexcept;

  CycleCounter() = default;
  CycleCounter(SourceFn source, void* context) : source_(source), context_(context) {}

  uint64_t Read() const noexcept { return source_ != nullptr ? source_(context_) : ReadHardwareCycles(); }
  CycleCount ReadSplit() const noexcept { return SplitCycles(Read()); }

 private:
  SourceFn source_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace vexosrv
