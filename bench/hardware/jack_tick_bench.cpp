// One round of the jacks' own ticks (each jack's TimerCallback, as the sense
// manager will run them on every polling tick) on the default board's six jacks
// and on ten, with nothing plugged in but the rear speakers. The counters show
// the driver requests a round sends: the least it can do is one switch read per
// jack.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/hardware/bench_server.h"
#include "settings/value.h"

namespace {

// state.range(0): 6, the default board's jacks, or 10, with four more rear
// jacks (black, orange, gray, white) on the remaining pin groups whose switches
// report through the BIOS presence word like the other rear jacks.
void BM_JackTicks(benchmark::State& state) {
  const int jacks = static_cast<int>(state.range(0));
  bench_support::BenchServer server([&](settings::Store& store) {
    const int pins[] = {3, 4, 8, 9};
    const int colors[] = {vexosrv::jcBlack, vexosrv::jcOrange, vexosrv::jcGray, vexosrv::jcWhite};
    for (int n = 7; n <= jacks; ++n) {
      const std::string key = "JackSense2\\Jack" + std::to_string(n);
      auto set = [&](const char* name, int32_t value) {
        store.SetValue(vexosrv::kRegHKLM, key, name, settings::kTypeNumber, value, 4);
      };
      set("PinIndex", pins[n - 7]);
      set("JackLocation", vexosrv::jlRearPanel);
      set("JackColor", colors[n - 7]);
      set("GPIOSwitch", vexosrv::gpioX);
      set("AutoConfigure", 1);
    }
  });
  if (!server.ok || static_cast<int>(server.app->jacks()->size()) != jacks) {
    state.SkipWithError("server did not start with its jacks");
    return;
  }
  auto round = [&] {
    for (const auto& jack : *server.app->jacks()) (void)jack->TimerCallback();
  };
  round();  // the first round learns which sockets are empty
  server.counter->Reset();
  for (auto _ : state) round();
  using benchmark::Counter;
  state.counters["requests"] = Counter(static_cast<double>(server.counter->requests), Counter::kAvgIterations);
  state.counters["reads"] = Counter(static_cast<double>(server.counter->reads), Counter::kAvgIterations);
  state.counters["writes"] = Counter(static_cast<double>(server.counter->writes), Counter::kAvgIterations);
}
BENCHMARK(BM_JackTicks)->Arg(6)->Arg(10);

}  // namespace
