// SimpleEQ against the simulator's device server over its socket, with real
// sleeps and a private settings tree:
//  - one band change (SetEqGain: the 6 ms pause, one band-set request, the one
//    value stored) next to the least it can cost: the same pause and one raw
//    band-set request through the channel, in the same run;
//  - loading all ten bands from the user's tree (one read transaction) next to
//    reading one value.
#include <benchmark/benchmark.h>

#include <fstream>
#include <thread>

#include "bench/support/simulator_server.h"
#include "driver/interface_brivanor_driver.h"
#include "kreq/simple_eq.h"
#include "tests/support/temp_dir.h"

namespace {

class BenchContext final : public kreq::KreqContext {
 public:
  explicit BenchContext(std::string deviceDir) : deviceDir_(std::move(deviceDir)) {}
  std::unique_ptr<driver::CInterfaceBrivanorDriver> MakeDriver() override {
    return std::make_unique<driver::CInterfaceBrivanorDriver>(driver::CInterfaceBrivanorDriver::DeviceDirectory{deviceDir_});
  }
  settings::Store::Locations SettingsLocations() override {
    return {dir_.path() / "user.db", dir_.path() / "machine.db", dir_.path() / "VexoSrv.ini", std::nullopt};
  }
  void Pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
  int PlayWakeUpSilence() override { return 0; }
  std::filesystem::path ProgramFolder() override { return dir_.path(); }
  std::filesystem::path AutostartFolder() override { return dir_.path() / "autostart"; }

 private:
  std::string deviceDir_;
  test_support::TempDir dir_{"kreq-bench-"};
};

// The device's description names a driver tree, as the simulator program's does.
std::string Described(const bench_support::SimulatorServer& server) {
  std::ofstream(server.devicePath() + ".info") << "driver_key=" << server.directory() << "/driver.db\n";
  return server.directory();
}

struct Rig {
  bench_support::SimulatorServer server{bench_support::DefaultBoard()};
  std::shared_ptr<BenchContext> context = std::make_shared<BenchContext>(Described(server));
  automation::Ref<kreq::SimpleEQ> eq = automation::MakeRef<kreq::SimpleEQ>(context);

  bool Ready(benchmark::State& state) {
    int32_t hres = 0;
    if (!server.ok() || automation::Failed(eq->Init(1, 10, &hres)) ||
        automation::Failed(eq->LoadDefaultBandSettings(&hres))) {
      state.SkipWithError("no simulator or Init failed");
      return false;
    }
    return true;
  }
};

void BM_SimpleEQBandChange(benchmark::State& state) {
  Rig rig;
  if (!rig.Ready(state)) return;
  int32_t hres = 0;
  if (state.range(0) == 0) (void)rig.eq->SetRegistryAutoPropagationMode(0, 0);
  double gain = 0;
  for (auto _ : state) {
    gain = gain > 10 ? 0 : gain + 0.5;
    if (automation::Failed(rig.eq->SetEqGain(3, gain, &hres))) state.SkipWithError("SetEqGain failed");
  }
}
BENCHMARK(BM_SimpleEQBandChange)->Arg(1)->Arg(0)->ArgName("registry")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawBandRequestWithPause(benchmark::State& state) {
  bench_support::SimulatorServer server{bench_support::DefaultBoard()};
  driver::CInterfaceBrivanorDriver channel(driver::CInterfaceBrivanorDriver::DeviceDirectory{server.directory()});
  const std::vector<uint8_t> table = driver::EncodeEqBands(std::vector<driver::EqBandRecord>(10));
  for (auto _ : state) {
    std::this_thread::sleep_for(kreq::CEQBandEngine::kWritePause);
    if (channel.SendRequest(driver::IOCTL_SET_EQ_BANDS, table, {}, nullptr) != 0) state.SkipWithError("request failed");
  }
}
BENCHMARK(BM_RawBandRequestWithPause)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAllBandsFromRegistry(benchmark::State& state) {
  Rig rig;
  if (!rig.Ready(state)) return;
  (void)rig.eq->SetDeviceAutoPropagationMode(0);
  int32_t hres = 0;
  for (auto _ : state) {
    if (automation::Failed(rig.eq->LoadBandSettingsFromRegistry(0, &hres))) state.SkipWithError("load failed");
  }
  state.counters["values"] = 40;
}
BENCHMARK(BM_LoadAllBandsFromRegistry)->Unit(benchmark::kMicrosecond);

// One value, one read transaction: the floor the load above is measured against.
void BM_ReadOneValue(benchmark::State& state) {
  Rig rig;
  if (!rig.Ready(state)) return;
  settings::Store store(rig.context->SettingsLocations());
  for (auto _ : state) {
    std::vector<settings::Store::Read> reads{{"Settings\\EQ\\Band1", "Gainx1001", std::nullopt}};
    if (store.ReadValues(settings::kSelectUser, reads) != 0 || !reads[0].value) state.SkipWithError("read failed");
  }
}
BENCHMARK(BM_ReadOneValue)->Unit(benchmark::kMicrosecond);

}  // namespace
