// The engine's polling tick while nothing happens, at the default period of
// 333 ms: how many driver requests one tick makes and how much of the engine
// thread's CPU it takes. The requests go through the socket back end to the
// simulator's own device server, on a thread of its own as kdrv22a-sim serves
// them from a process of its own, so the CPU counted is the engine's alone.
//
// Goal: the minimum requests the tick needs (the driver version, the BIOS word
// and one switch read per jack) and at most 0.1% of a core ("cpu_percent").
// "jacks" counts the board's jacks; while they hold only their identity the
// tick does not poll them, and the figures are those of a tick without jacks.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/socket_engine.h"
#include "bench/support/thread_cpu.h"

namespace {

using bench_support::ThreadCpuUs;

void BM_IdleTick(benchmark::State& state) {
  bench_support::SocketEngine engine;
  if (engine.error() != nullptr) {
    state.SkipWithError(engine.error());
    return;
  }
  vexosrv::Application* app = &engine.app();
  auto* device = &engine.device();
  int32_t jacks = 0;
  if (vexosrv::Jacks* collection = app->jacks()) (void)collection->get_Count(&jacks);

  device->requests = 0;
  double cpuUs = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuUs();
    app->Tick();
    cpuUs += ThreadCpuUs() - t0;
  }
  const auto n = static_cast<double>(state.iterations());
  const double perTick = cpuUs / n;
  state.counters["jacks"] = jacks;
  state.counters["requests_per_tick"] = static_cast<double>(device->requests) / n;
  state.counters["cpu_us_per_tick"] = perTick;
  state.counters["cpu_percent"] = 100.0 * perTick / (vexosrv::Application::kDefaultPollingPeriod * 1000.0);
}
BENCHMARK(BM_IdleTick)->UseRealTime();

}  // namespace
