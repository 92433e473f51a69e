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
#include <memory>
#include <string>

#include "VexoSrv/controls/bass_mgr.h"
#include "VexoSrv/controls/eq.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/core/application.h"
#include "automation/ref.h"
#include "bench/support/simulator_server.h"
#include "driver/socket_device.h"
#include "simulator/installer.h"
#include "tests/settings/settings_sandbox.h"

namespace {

// Each request on a connection of its own, as the channel's socket back end makes it, counted.
class CountingSocketDevice final : public driver::DeviceBackend {
 public:
  explicit CountingSocketDevice(std::string path) : connector_(std::move(path)) {}
  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out, uint32_t* bytes) override {
    ++requests;
    std::unique_ptr<driver::DeviceBackend> connection;
    const auto deadline = driver::DeviceConnector::Clock::now() + std::chrono::milliseconds(250);
    if (const int opened = connector_.Open(&connection, deadline); opened != 0) return opened;
    return connection->Transact(code, in, out, bytes);
  }
  int64_t requests = 0;

 private:
  driver::SocketDeviceConnector connector_;
};

// Which manager a run loads from, and which preset.
enum class Target { kBassMgr, kEQ };

void BM_LoadPreset(benchmark::State& state, Target target, const char* preset) {
  const kdrv22a_sim::Board board = bench_support::DefaultBoard();
  bench_support::SimulatorServer simulator(board);
  settings::testing::SettingsSandbox sandbox;
  if (!simulator.ok() || !kdrv22a_sim::WriteInstallation(board, sandbox.machineDb(), sandbox.driverDb()).empty()) {
    state.SkipWithError("simulator did not start");
    return;
  }
  auto device = std::make_shared<CountingSocketDevice>(simulator.devicePath());
  vexosrv::ApplicationEnvironment env;
  const std::string driverDb = sandbox.driverDb().string();
  env.driver = std::make_unique<driver::CInterfaceBrivanorDriver>(device, driverDb);
  env.store = std::shared_ptr<settings::Store>(sandbox.MakeStore(false));
  env.findDriverKey = [driverDb] { return driver::DriverSoftwareKey{true, driverDb}; };
  env.audio = audio::MakeWaveOutBackend("none");
  int64_t pauses = 0;
  env.pause = [&pauses](std::chrono::milliseconds) { ++pauses; };
  auto app = automation::MakeRef<vexosrv::Application>(std::move(env));
  if (app->Init() != automation::S_OK) {
    state.SkipWithError("the Application did not initialise");
    return;
  }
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
