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
#include <time.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "VexoSrv/core/application.h"
#include "automation/ref.h"
#include "driver/socket_device.h"
#include "bench/support/simulator_server.h"
#include "simulator/installer.h"
#include "tests/settings/settings_sandbox.h"

namespace {

double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Each request on a connection of its own, as the channel's socket back end
// makes it, counted on the way.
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

void BM_IdleTick(benchmark::State& state) {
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
  auto app = automation::MakeRef<vexosrv::Application>(std::move(env));
  if (app->Init() != automation::S_OK) {
    state.SkipWithError("the Application did not initialise");
    return;
  }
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
