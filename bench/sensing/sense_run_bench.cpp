// Jack sensing in process: the Application's polling tick driven directly on the
// in-process simulated default board, with a fake clock that stands at tick × the
// polling period, so the schedule is the engine's own and nothing sleeps.
//
// BM_PlugToJackChange: from a plug to the JackChange event. "ticks" is the tick
// that brought it (tick 1 is the first after the plug, where the manager leaves
// idle), "expected_ticks" the schedule's (the first measurement at tick 2 with the
// default StartUpDelay of 100 ms; an averaged device at its sixth valid
// measurement, the seventh on a pin with the headphone amplifier, a headphone
// there at the first), "schedule_ms" when that tick is due after tick 1, and
// "late_ms" how long after its tick began the event came (goal: below 2 ms).
//
// BM_SenseRun: a whole run, plug to idle (tone off, speakers released): the
// driver requests counted at the simulator's request log, those beyond the idle
// ticks it spans next to the least the sequence needs (docs/sensing-bench.md),
// and the engine thread's CPU time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "VexoSrv/core/application.h"
#include "automation/object.h"
#include "bench/sensing/sense_minimum.h"
#include "bench/support/thread_cpu.h"
#include "bench/support/ticked_engine.h"

namespace {

using automation::Ref;
using bench_support::ThreadCpuUs;
using vexosrv::JackSense;

// Notes the JackChange events and when (on the real clock) they came.
class ChangeSink final : public automation::Object<vexosrv::_IVexoSrvCPEvents> {
 public:
  void JackChange(int16_t, int16_t jack, JackSense device) override {
    if (!heard) heard = Heard{jack, device, std::chrono::steady_clock::now()};
  }
  void TraceMessage(const std::string&) override {}
  void SettingsChanged(int32_t) override {}
  void Terminated(vexosrv::eTerminated) override {}
  void SignalAlert(vexosrv::eAlertType, int32_t, int32_t, const std::string&) override {}

  struct Heard {
    int16_t jack;
    JackSense device;
    std::chrono::steady_clock::time_point when;
  };
  std::optional<Heard> heard;
};

// What each case plugs where, and what the schedule expects of it.
struct Case {
  const char* jack;
  const char* device;
  JackSense sensed;
  int expectedTicks;
  bool headphoneDrive;
};
constexpr Case kCases[] = {
    {"rear-pink", "mic", vexosrv::jsMic, 7, false},                // pins 21/22
    {"front-green", "headphone", vexosrv::jsHeadphone, 2, true},   // pins 39/41
    {"rear-blue", "speakers", vexosrv::jsSpkr, 7, false},          // pins 23/24
    // A worn plug: a third of its cycles give no result, so it needs more ticks
    // than the earliest the schedule allows.
    {"rear-pink", "loose", vexosrv::jsMic, 7, false},
};
constexpr int kMaxTicks = bench_support::TickedEngine::kMaxTicks;

class SenseBench {
 public:
  SenseBench() : engine_(sink_.get()) {
    ok_ = engine_.ok();
    for (const auto& jack : *server_.app->jacks()) ok_ = ok_ && engine_.SenseEverything(jack);
  }
  bool ok() const { return ok_; }
  int32_t periodMs() const { return engine_.periodMs(); }
  ChangeSink& sink() { return *sink_; }

  // One polling tick at the next tick time; the requests it made.
  int64_t Tick() {
    engine_.Tick();
    int64_t made = 0;
    for (const auto& entry : server_.simulated->RecentRequests(SIZE_MAX)) made += entry.time == engine_.now() ? 1 : 0;
    return made;
  }
  std::optional<vexosrv::eJSMState> State() { return engine_.State(); }
  bool SettleIdle() { return engine_.SettleIdle(); }

  // Pulls the plug and lets the engine see it: the switch is read at the next
  // tick, and a run in progress ends.
  void Unplug(const char* jack) {
    Plug(jack, "open");
    SettleIdle();
  }

  bool Plug(const char* jack, const char* device) {
    const int index = server_.simulated->board().FindJack(jack);
    auto parsed = kdrv22a_sim::ParsePluggedDevice(device);
    return index >= 0 && parsed && server_.simulated->Plug(index, *parsed);
  }

  // Speaker pins a run mutes: live jacks tasked as speakers.
  int SpeakerJacks() {
    int count = 0;
    for (const auto& jack : *server_.app->jacks()) {
      JackSense configuration = vexosrv::jsUnknown;
      int32_t live = 0;
      if (jack->get_Configuration(&configuration) == automation::S_OK && configuration == vexosrv::jsSpkr &&
          jack->get_IsLiveJack(&live) == automation::S_OK && live != 0) {
        ++count;
      }
    }
    return count;
  }

  // The attempts the jack made in its last run.
  int Attempts(const char* jack) {
    int index = server_.simulated->board().FindJack(jack);
    int32_t attempts = 0;
    for (const auto& j : *server_.app->jacks()) {
      if (index-- == 0) (void)j->get_JSNumSensesAttempted(&attempts);
    }
    return attempts;
  }

  int BusyReads() const { return server_.simulated->hardware().BusyReads(); }

 private:
  Ref<ChangeSink> sink_ = automation::MakeRef<ChangeSink>();
  bench_support::TickedEngine engine_;
  bench_support::BenchServer& server_ = engine_.server();
  bool ok_ = false;
};

// Labels the case; false (the case skipped) when the engine cannot sense.
bool Ready(benchmark::State& state, SenseBench& bench, const Case& c) {
  state.SetLabel(std::string(c.device) + " in " + c.jack);
  if (bench.ok() && bench.SettleIdle()) return true;
  state.SkipWithError("the engine did not start, or its sense manager does not answer");
  return false;
}

void BM_PlugToJackChange(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  SenseBench bench;
  if (!Ready(state, bench, c)) return;
  int ticks = 0;
  double lateMs = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    bench.sink().heard.reset();
    bench.Plug(c.jack, c.device);
    int tick = 0;
    std::chrono::steady_clock::time_point tickStart;
    while (!bench.sink().heard && tick < kMaxTicks) {
      ++tick;
      tickStart = std::chrono::steady_clock::now();
      bench.Tick();
    }
    if (!bench.sink().heard) {
      state.SkipWithError("no JackChange within 60 ticks");
      return;
    }
    ticks = tick;
    lateMs += std::chrono::duration<double, std::milli>(bench.sink().heard->when - tickStart).count();
    ++runs;
    state.PauseTiming();
    bench.Unplug(c.jack);
    state.ResumeTiming();
  }
  state.counters["ticks"] = ticks;
  state.counters["expected_ticks"] = c.expectedTicks;
  state.counters["schedule_ms"] = static_cast<double>((ticks - 1) * bench.periodMs());
  state.counters["late_ms"] = lateMs / static_cast<double>(runs);
  state.counters["sensed_ok"] = bench.sink().heard && bench.sink().heard->device == c.sensed ? 1 : 0;
}
BENCHMARK(BM_PlugToJackChange)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SenseRun(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  SenseBench bench;
  if (!Ready(state, bench, c)) return;
  // What a tick costs with nothing to sense, for the part of the run beyond it.
  int64_t idleRequests = 0;
  constexpr int kIdleTicks = 4;
  for (int i = 0; i < kIdleTicks; ++i) idleRequests += bench.Tick();
  const double idlePerTick = static_cast<double>(idleRequests) / kIdleTicks;

  int64_t requests = 0, ticks = 0;
  double cpuUs = 0;
  int speakers = 0, attempts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    speakers = bench.SpeakerJacks();
    bench.Plug(c.jack, c.device);
    state.ResumeTiming();
    requests = ticks = 0;
    const double t0 = ThreadCpuUs();
    // Tick 1 leaves idle; the run ends when the manager is idle again.
    do {
      requests += bench.Tick();
      ++ticks;
    } while (bench.State() != vexosrv::jsmIdle && ticks < kMaxTicks);
    cpuUs = ThreadCpuUs() - t0;
    state.PauseTiming();
    attempts = bench.Attempts(c.jack);
    bench.Unplug(c.jack);
    state.ResumeTiming();
  }
  if (ticks >= kMaxTicks) {
    state.SkipWithError("the run did not end within 60 ticks");
    return;
  }
  sensing_bench::SenseRunShape shape{attempts, bench.BusyReads(), c.headphoneDrive, speakers};
  state.counters["ticks"] = static_cast<double>(ticks);
  state.counters["attempts"] = attempts;
  state.counters["requests"] = static_cast<double>(requests);
  state.counters["requests_beyond_idle"] = static_cast<double>(requests) - idlePerTick * static_cast<double>(ticks);
  state.counters["minimum_beyond_idle"] = static_cast<double>(sensing_bench::MinimumRunRequests(shape));
  state.counters["cpu_us"] = cpuUs;
}
BENCHMARK(BM_SenseRun)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
