// The headphone policy of the default board in process: headphones go into the
// front green jack of the in-process simulated board, the Application's polling
// tick is driven directly with a fake clock (tick × the polling period).
//
// BM_HeadphonePlugToSpeakersMuted: from the plug to the last speaker pin muted
// (the board's policy acts on jacks 1, 2 and 4), on the engine's schedule:
// "mute_tick" is the tick that muted them (1: the tick that sees the plug),
// "jack_change_tick" the tick of the headphone's JackChange, "mute_before_change_ms"
// how much earlier on the schedule the speakers fell silent.
//
// BM_HeadphoneTriggerDispatch: one kPolicyTriggerJackInsert for the headphone
// jack through the manager's whole list (the board's headphone and input
// policies), alternately plugged and pulled: the driver requests it made (reads,
// writes) next to the least the policies need — one write of the output-enable
// bit for each affected pin whose mute changes — and the time it took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VexoSrv/core/application.h"
#include "automation/object.h"
#include "bench/support/ticked_engine.h"

namespace {

using automation::Ref;
using vexosrv::JackSense;

constexpr int kHeadphoneJack = 4;                 // front green
constexpr int kSpeakerJacks[] = {0, 1, 3};        // the board's affects set, 11
constexpr int kMaxTicks = bench_support::TickedEngine::kMaxTicks;

class ChangeSink final : public automation::Object<vexosrv::_IVexoSrvCPEvents> {
 public:
  void JackChange(int16_t, int16_t jack, JackSense device) override {
    if (jack == kHeadphoneJack && device == vexosrv::jsHeadphone && !tick) tick = currentTick;
  }
  void TraceMessage(const std::string&) override {}
  void SettingsChanged(int32_t) override {}
  void Terminated(vexosrv::eTerminated) override {}
  void SignalAlert(vexosrv::eAlertType, int32_t, int32_t, const std::string&) override {}
  int currentTick = 0;
  std::optional<int> tick;
};

class MuteBench {
 public:
  MuteBench() : engine_(sink_.get()) {
    // The headphone jack senses and tells what it found.
    ok_ = engine_.ok() && engine_.SenseEverything(server().app->jacks()->at(kHeadphoneJack));
  }
  bool ok() const { return ok_; }
  int32_t periodMs() const { return engine_.periodMs(); }
  ChangeSink& sink() { return *sink_; }
  bench_support::BenchServer& server() { return engine_.server(); }

  int64_t ticks() const { return engine_.ticks(); }
  void Tick() {
    sink_->currentTick = static_cast<int>(engine_.ticks() + 1);
    engine_.Tick();
  }
  void Plug(bool in) {
    (void)server().simulated->Plug(kHeadphoneJack, {in ? kdrv22a_sim::DeviceKind::kHeadphone
                                                       : kdrv22a_sim::DeviceKind::kOpen, 0});
  }
  bool SpeakersMuted(bool muted) {
    for (int j : kSpeakerJacks) {
      Ref<vexosrv::IPin> pin;
      vexosrv::eMuteFlags flags = vexosrv::muteNone;
      if (server().app->jacks()->at(j)->get_Pin(&pin) != automation::S_OK || !pin ||
          pin->get_MuteFlags(&flags) != automation::S_OK) {
        return false;
      }
      if (((flags & vexosrv::muteHeadphones) != 0) != muted) return false;
    }
    return true;
  }
  // Ticks until the sense manager is idle again.
  void Settle() {
    for (int i = 0; i < kMaxTicks; ++i) {
      Tick();
      if (engine_.State() == vexosrv::jsmIdle) return;
    }
  }

 private:
  Ref<ChangeSink> sink_ = automation::MakeRef<ChangeSink>();
  bench_support::TickedEngine engine_;
  bool ok_ = false;
};

void BM_HeadphonePlugToSpeakersMuted(benchmark::State& state) {
  MuteBench bench;
  if (!bench.ok()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  bench.Settle();
  int muteTick = 0, changeTick = 0;
  for (auto _ : state) {
    bench.sink().tick.reset();
    const int64_t start = bench.ticks();
    bench.Plug(true);
    int tick = 0;
    std::optional<int> muted;
    while ((!muted || !bench.sink().tick) && tick < kMaxTicks) {
      ++tick;
      bench.Tick();
      if (!muted && bench.SpeakersMuted(true)) muted = tick;
    }
    if (!muted || !bench.sink().tick) {
      state.SkipWithError("the speakers were not muted, or no JackChange came, within 60 ticks");
      return;
    }
    muteTick = *muted;
    changeTick = static_cast<int>(*bench.sink().tick - start);
    state.PauseTiming();
    bench.Plug(false);
    bench.Settle();
    const bool released = bench.SpeakersMuted(false);
    state.ResumeTiming();
    if (!released) {
      state.SkipWithError("pulling the headphones out did not release the speakers");
      break;
    }
  }
  state.counters["mute_tick"] = muteTick;
  state.counters["jack_change_tick"] = changeTick;
  state.counters["mute_before_change_ms"] = static_cast<double>((changeTick - muteTick) * bench.periodMs());
}
BENCHMARK(BM_HeadphonePlugToSpeakersMuted)->Unit(benchmark::kMillisecond);

void BM_HeadphoneTriggerDispatch(benchmark::State& state) {
  MuteBench bench;
  if (!bench.ok()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  bench.Settle();
  // Tasked as headphones already: the dispatch alone is measured, no sense run.
  if (bench.server().app->jacks()->at(kHeadphoneJack)->put_Configuration(vexosrv::jsHeadphone) != automation::S_OK) {
    state.SkipWithError("the headphone jack cannot be configured");
    return;
  }
  auto& counter = *bench.server().counter;
  vexosrv::PolicyMgr& manager = *bench.server().app->policyMgr();
  int64_t requests = 0, reads = 0, writes = 0, dispatches = 0;
  bool in = false;
  for (auto _ : state) {
    state.PauseTiming();
    in = !in;
    bench.Plug(in);
    counter.Reset();
    state.ResumeTiming();
    (void)manager.Trigger(vexosrv::kPolicyTriggerJackInsert, kHeadphoneJack, in ? 1 : 0);
    state.PauseTiming();
    requests += counter.requests;
    reads += counter.reads;
    writes += counter.writes;
    ++dispatches;
    const bool followed = bench.SpeakersMuted(in);
    state.ResumeTiming();
    if (!followed) {
      state.SkipWithError("the speakers did not follow the headphones");
      break;
    }
  }
  const auto per = [&](int64_t n) { return static_cast<double>(n) / static_cast<double>(dispatches); };
  state.counters["requests"] = per(requests);
  state.counters["reads"] = per(reads);
  state.counters["writes"] = per(writes);
  state.counters["minimum_writes"] = static_cast<double>(std::size(kSpeakerJacks));
}
BENCHMARK(BM_HeadphoneTriggerDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
