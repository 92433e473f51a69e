// Measures the per-record cost of the event log through the engine's direct entry
// point and through the interface, with the hardware counter and with a trivial one
// (the difference is the cost of reading the processor's counter).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "VexoSrv/core/event_log.h"
#include "automation/ref.h"

// Counts every operator new in the process so each benchmark can report the
// allocations made per logged record (expected: 0).
namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// GCC pairs the inlined malloc/free below as mismatched; they are this file's own pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vexosrv {
namespace {

// Reports allocations per iteration made while `state` ran.
class AllocationProbe {
 public:
  explicit AllocationProbe(benchmark::State& state) : state_(state), start_(g_allocations.load()) {}
  ~AllocationProbe() {
    state_.counters["allocs/record"] = benchmark::Counter(static_cast<double>(g_allocations.load() - start_),
                                                          benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  uint64_t start_;
};

uint64_t ConstantCounter(void*) noexcept { return 0x100000000u; }

void BM_RecordDirect(benchmark::State& state) {
  auto log = automation::MakeRef<EventLog>();
  int32_t i = 0;
  AllocationProbe probe(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(log->Record(logID_StartReadPagedRegister, i, 2, 3, 4));
    ++i;
  }
  benchmark::ClobberMemory();
}
BENCHMARK(BM_RecordDirect);

void BM_RecordDirectNoCounter(benchmark::State& state) {
  auto log = automation::MakeRef<EventLog>(CycleCounter(&ConstantCounter, nullptr));
  int32_t i = 0;
  AllocationProbe probe(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(log->Record(logID_StartReadPagedRegister, i, 2, 3, 4));
    ++i;
  }
}
BENCHMARK(BM_RecordDirectNoCounter);

void BM_LogEventThroughInterface(benchmark::State& state) {
  auto log = automation::MakeRef<EventLog>();
  IEventLog* itf = log.get();
  benchmark::DoNotOptimize(itf);
  int32_t i = 0;
  AllocationProbe probe(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(itf->LogEvent(logID_endReadPagedRegister, i, 2, 3, 4));
    ++i;
  }
}
BENCHMARK(BM_LogEventThroughInterface);

void BM_LogEventReturnTimestamp(benchmark::State& state) {
  auto log = automation::MakeRef<EventLog>();
  IEventLog* itf = log.get();
  benchmark::DoNotOptimize(itf);
  int32_t timestamp = 0;
  int32_t i = 0;
  AllocationProbe probe(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(itf->LogEventReturnTimestamp(logID_StartWritePagedRegister, i, 2, 3, 4, &timestamp));
    benchmark::DoNotOptimize(timestamp);
    ++i;
  }
}
BENCHMARK(BM_LogEventReturnTimestamp);

// A large ring: the cost must not grow with the size (no per-record clearing or scans).
void BM_RecordDirectLargeRing(benchmark::State& state) {
  auto log = automation::MakeRef<EventLog>();
  if (automation::Failed(log->put_logSize(static_cast<int32_t>(state.range(0))))) {
    state.SkipWithError("no ring of that size");
    return;
  }
  int32_t i = 0;
  AllocationProbe probe(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(log->Record(logID_StartReadPagedRegister, i, 2, 3, 4));
    ++i;
  }
}
BENCHMARK(BM_RecordDirectLargeRing)->Arg(100)->Arg(1 << 20);

}  // namespace
}  // namespace vexosrv
