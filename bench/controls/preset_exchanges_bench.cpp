// Applying a preset: how many driver exchanges one bass-manager preset and one
// equalizer preset cost, and how long they take, in an Application on the
// simulator's device server (on a thread, as kdrv22a-sim serves from a process).
//
// Goal: the bass-manager preset of seven values costs its seven reads and seven
// fetch-and-send writes, 21 exchanges; the equalizer preset of ten bands with
// five values each costs one table send per value, 50, without the driver's
// pause (the bands send without it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "VexoSrv/controls/bass_mgr.h"
#include "VexoSrv/controls/eq.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "bench/support/socket_engine.h"

namespace {

// Which manager a run loads from, and which preset.
enum class Target { kBassMgr, kEQ };

void BM_LoadPreset(benchmark::State& state, Target target, const char* preset) {
  int64_t pauses = 0;
  bench_support::SocketEngine engine([&pauses](std::chrono::milliseconds) { ++pauses; });
  if (engine.error() != nullptr) {
    state.SkipWithError(engine.error());
    return;
  }
  vexosrv::Application* app = &engine.app();
  auto* device = &engine.device();
  vexosrv::PresetMgr* manager = target == Target::kBassMgr
                                    ? app->child<vexosrv::BassMgr>(vexosrv::Child::kBassMgr)->presetMgr()
                                    : app->child<vexosrv::EQ>(vexosrv::Child::kEQ)->presetMgr();
  device->requests = 0;
  for (auto _ : state) {
    if (manager->LoadPreset(preset) != automation::S_OK) {
      state.SkipWithError("the preset did not load");
      return;
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["exchanges"] = static_cast<double>(device->requests) / n;
  state.counters["pauses"] = static_cast<double>(pauses) / n;
}
BENCHMARK_CAPTURE(BM_LoadPreset, bass_manager_Sub, Target::kBassMgr, "Sub")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPreset, equalizer_Flat, Target::kEQ, "Flat")->Unit(benchmark::kMillisecond);

}  // namespace
