// Cost of one number read through the store, the call the server makes for
// every setting at start-up and on every settings reload.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "settings/store.h"
#include "tests/support/temp_dir.h"

namespace {

// A store over a fresh temporary directory: the ini sets PollingPeriod=500 under JackSense2, the
// user database holds PinIndex and the machine database JackColor under JackSense2\Jack1; each
// benchmark builds its own.
class Sandbox {
 public:
  Sandbox() {
    const std::filesystem::path& dir = temp_.path();
    std::ofstream(dir / "VexoSrv.ini") << "[JackSense2]\nPollingPeriod=500\n";
    store_ = std::make_unique<settings::Store>(
        settings::Store::Locations{dir / "user.db", dir / "machine.db", dir / "VexoSrv.ini", std::nullopt});
    store_->SetValue(settings::kSelectUser, "JackSense2\\Jack1", "PinIndex", settings::kTypeNumber, 3, 4);
    store_->SetValue(settings::kSelectMachine, "JackSense2\\Jack1", "JackColor", settings::kTypeNumber, 2, 4);
  }
  settings::Store& store() { return *store_; }

 private:
  test_support::TempDir temp_{"settings-bench-"};
  std::unique_ptr<settings::Store> store_;
};

// The benchmark is marked as failed as soon as a result differs from expectedResult, 0 for a hit
// and -1 for a miss in the callers below.
void Read(benchmark::State& state, int32_t select, const char* name, int32_t expectedResult) {
  Sandbox sandbox;
  int32_t data = 0;
  for (auto _ : state) {
    const int32_t result = sandbox.store().GetValue(select, "JackSense2\\Jack1", name, settings::kTypeNumber, &data, 4);
    if (result != expectedResult) state.SkipWithError("unexpected result");
    benchmark::DoNotOptimize(data);
  }
}

void BM_GetValueHitUser(benchmark::State& state) { Read(state, settings::kSelectUser, "PinIndex", 0); }
void BM_GetValueHitMachineAfterUser(benchmark::State& state) {
  // JackColor exists only in the machine database, so this lookup misses the user one before it
  // hits.
  Read(state, settings::kSelectUserThenMachine, "JackColor", 0);
}
// Neither database holds "Absent", so both are searched and -1 is expected.
void BM_GetValueMiss(benchmark::State& state) { Read(state, settings::kSelectUserThenMachine, "Absent", -1); }
void BM_GetValueOverride(benchmark::State& state) {
  Sandbox sandbox;
  int32_t data = 0;
  for (auto _ : state) {
    // PollingPeriod under JackSense2 appears only in the ini file; the result is not checked.
    sandbox.store().GetValue(settings::kSelectUser, "JackSense2", "PollingPeriod", settings::kTypeNumber, &data, 4);
    benchmark::DoNotOptimize(data);
  }
}

BENCHMARK(BM_GetValueHitUser);
BENCHMARK(BM_GetValueHitMachineAfterUser);
BENCHMARK(BM_GetValueMiss);
BENCHMARK(BM_GetValueOverride);

}  // namespace
