// One impedance reading of a pin on the in-process simulated codec, next to a
// single register read through the same path. A reading polls the sense engine
// without sleeping, so its cost is its requests: the counters show how many it
// issues (at most the 111 reads of the waits and polls, plus its writes and the
// read-modify-write traffic of masked access).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/hardware/bench_server.h"
#include "simulator/plugged_device.h"

namespace {

using automation::Ref;

using Server = bench_support::BenchServer;

void BM_RegisterRead(benchmark::State& state) {
  Server server;
  if (!server.ok) {
    state.SkipWithError("server did not start");
    return;
  }
  server.counter->Reset();
  for (auto _ : state) {
    benchmark::DoNotOptimize(server.app->registers().ReadPaged(0, 1, 0x68));
  }
  state.counters["requests"] =
      benchmark::Counter(static_cast<double>(server.counter->requests), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RegisterRead);

// state.range(0): reads of register 0x24 for which a sense cycle reports busy:
// 3 on the default board; 102 outlasts the hundred polls, the worst case. A
// cycle left running is drained outside the timing and the counts.
void BM_MeasureImpedance(benchmark::State& state) {
  Server server;
  Ref<vexosrv::IPin> pin = server.ok ? server.Pin(0) : nullptr;
  if (!pin) {
    state.SkipWithError("server did not start");
    return;
  }
  server.simulated->Plug(0, {kdrv22a_sim::DeviceKind::kOhms, 500});
  server.simulated->SetBusyReads(static_cast<int>(state.range(0)));
  int64_t requests = 0, reads = 0, writes = 0;
  int32_t ohms = 0;
  for (auto _ : state) {
    server.counter->Reset();
    // A reading that does not come is -1 in `ohms`, drained below; the status says the same.
    (void)pin->MeasureImpedance(&ohms, 0, 1, 0);
    benchmark::DoNotOptimize(ohms);
    requests += server.counter->requests;
    reads += server.counter->reads;
    writes += server.counter->writes;
    if (ohms < 0) {
      state.PauseTiming();
      while (server.app->registers().ReadPaged(0, 0, 0x24) & 0x1000) {
      }
      state.ResumeTiming();
    }
  }
  using benchmark::Counter;
  state.counters["requests"] = Counter(static_cast<double>(requests), Counter::kAvgIterations);
  state.counters["reads"] = Counter(static_cast<double>(reads), Counter::kAvgIterations);
  state.counters["writes"] = Counter(static_cast<double>(writes), Counter::kAvgIterations);
  state.counters["ohms"] = ohms;
}
BENCHMARK(BM_MeasureImpedance)->Arg(3)->Arg(102);

}  // namespace
