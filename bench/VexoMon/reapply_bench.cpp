// One re-apply of the session monitor without the engine, by kreq's objects or
// by the program's own pieces (the same code, so the same requests), on the
// simulated codec in process with the real 6 ms pause before the band table:
//  - its wall time;
//  - its driver requests per re-apply next to the least the sequence needs:
//    S/PDIF capabilities, the digital record, the record again only when the
//    user's choice differs, the equalizer's presence, the driver's version, the
//    band count, and the band table once.
// With arg spdif_differs=1 the user's S/PDIF choice flips before each re-apply,
// so each one must send it.
#include <benchmark/benchmark.h>

#include <thread>

#include "VexoMon/reapply.h"
#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"
#include "kreq/eq_band_engine.h"
#include "simulator/board.h"
#include "simulator/simulated_device.h"
#include "tests/support/recording_device.h"
#include "tests/support/temp_dir.h"

namespace {

class BenchKreqContext final : public kreq::KreqContext {
 public:
  explicit BenchKreqContext(std::shared_ptr<test_support::RecordingDevice> device) : device_(std::move(device)) {}
  std::unique_ptr<driver::CInterfaceBrivanorDriver> MakeDriver() override {
    return std::make_unique<driver::CInterfaceBrivanorDriver>(device_, (dir_.path() / "driver.db").string());
  }
  settings::Store::Locations SettingsLocations() override {
    return {dir_.path() / "user.db", dir_.path() / "machine.db", dir_.path() / "VexoSrv.ini", std::nullopt};
  }
  void Pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
  int PlayWakeUpSilence() override { return 0; }
  std::filesystem::path ProgramFolder() override { return dir_.path(); }
  std::filesystem::path AutostartFolder() override { return dir_.path() / "autostart"; }

 private:
  std::shared_ptr<test_support::RecordingDevice> device_;
  test_support::TempDir dir_{"vexomon-bench-"};
};

// No engine and no library: every re-apply runs the built-in pieces.
class BuiltInOnly final : public vexomon::ReapplyContext {
 public:
  explicit BuiltInOnly(std::shared_ptr<kreq::KreqContext> context) : context_(std::move(context)) {}
  bool RestoreThroughServer() override { return false; }
  automation::Ref<automation::IDispatch> CreateLibraryObject(const std::string&) override { return {}; }
  std::shared_ptr<kreq::KreqContext> BuiltInContext() override { return context_; }

 private:
  std::shared_ptr<kreq::KreqContext> context_;
};

void BM_Reapply(benchmark::State& state) {
  const bool spdifDiffers = state.range(0) != 0;
  const kdrv22a_sim::Board board = kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/default.json");
  auto device = std::make_shared<test_support::RecordingDevice>(std::make_shared<kdrv22a_sim::SimulatedDevice>(board, 1));
  auto kreqContext = std::make_shared<BenchKreqContext>(device);
  BuiltInOnly context(kreqContext);
  settings::Store store(kreqContext->SettingsLocations());
  // The user's band table is stored, as after any change of a band.
  {
    kreq::CEQBandEngine engine(kreqContext);
    if (automation::Failed(engine.Init(true, 5)) || automation::Failed(engine.LoadDefaults())) {
      state.SkipWithError("the band engine could not start");
      return;
    }
  }
  uint8_t enabled = 0;
  const auto storeChoice = [&] {
    return store.SetValues(settings::kSelectUser, {{"Settings", "CPL_SpdifTransmitterEnabledByUser", settings::Value::Bytes({enabled})},
                                                   {"Settings", "CPL_FixedDigitalOutRate", settings::Value::Number(48000)}}) == 0;
  };
  if (!storeChoice()) {
    state.SkipWithError("the settings could not be stored");
    return;
  }
  (void)vexomon::Reapply(context);  // the driver now holds the user's choice
  device->sent.clear();

  for (auto _ : state) {
    if (spdifDiffers) {
      state.PauseTiming();
      enabled ^= 1;
      (void)storeChoice();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(vexomon::Reapply(context));
  }
  const double runs = static_cast<double>(state.iterations());
  const double minimum = 6 + (spdifDiffers ? 1 : 0);
  state.counters["requests"] = static_cast<double>(device->sent.size()) / runs;
  state.counters["minimum"] = minimum;
  state.counters["band_tables"] = static_cast<double>(device->Count(driver::IOCTL_SET_EQ_BANDS)) / runs;
  state.counters["spdif_sets"] = static_cast<double>(device->Count(driver::IOCTL_SET_DIGITAL_SETTINGS)) / runs;
}
BENCHMARK(BM_Reapply)->Arg(0)->Arg(1)->ArgName("spdif_differs")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
