// One impedance reading of a pin on the in-process simulated codec, next to a
// single register read through the same path. A reading polls the sense engine
// without sleeping, so its cost is its requests: the counters show how many it
// issues (at most the 111 reads of the waits and polls, plus its writes and the
// read-modify-write traffic of masked access).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "VexoSrv/core/application.h"
#include "automation/ref.h"
#include "driver/command_set.h"
#include "simulator/board.h"
#include "simulator/installer.h"
#include "simulator/plugged_device.h"
#include "simulator/simulated_device.h"
#include "tests/settings/settings_sandbox.h"

namespace {

using automation::Ref;

// Counts the requests on their way to the simulated device.
class CountingDevice final : public driver::DeviceBackend {
 public:
  explicit CountingDevice(std::shared_ptr<kdrv22a_sim::SimulatedDevice> device) : device_(std::move(device)) {}
  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out, uint32_t* bytes) override {
    ++requests;
    if (code == driver::IOCTL_READ_PAGED_REGISTER) ++reads;
    if (code == driver::IOCTL_WRITE_PAGED_REGISTER) ++writes;
    return device_->Transact(code, in, out, bytes);
  }
  void Reset() { requests = reads = writes = 0; }
  int64_t requests = 0, reads = 0, writes = 0;

 private:
  std::shared_ptr<kdrv22a_sim::SimulatedDevice> device_;
};

// An initialised Application on the default board in a private settings folder.
struct Server {
  Server() {
    const kdrv22a_sim::Board board =
        kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/default.json");
    simulated = std::make_shared<kdrv22a_sim::SimulatedDevice>(board, 1);
    counter = std::make_shared<CountingDevice>(simulated);
    kdrv22a_sim::WriteInstallation(board, sandbox.machineDb(), sandbox.driverDb());
    vexosrv::ApplicationEnvironment env;
    const std::string driverDb = sandbox.driverDb().string();
    env.driver = std::make_unique<driver::CInterfaceBrivanorDriver>(counter, driverDb);
    env.store = std::shared_ptr<settings::Store>(sandbox.MakeStore(false));
    env.findDriverKey = [driverDb] { return driver::DriverSoftwareKey{true, driverDb}; };
    app = automation::MakeRef<vexosrv::Application>(std::move(env));
    ok = app->Init() == automation::S_OK;
  }

  Ref<vexosrv::IPin> Pin(int fc) {
    Ref<vexosrv::ICodec> codec;
    Ref<vexosrv::IPins> pins;
    Ref<vexosrv::IPin> pin;
    if (app->codecs()->Item(0, &codec) == automation::S_OK && codec->get_Pins(&pins) == automation::S_OK) {
      if (automation::Failed(pins->Item(fc, &pin))) pin.reset();
    }
    return pin;
  }

  settings::testing::SettingsSandbox sandbox;
  std::shared_ptr<kdrv22a_sim::SimulatedDevice> simulated;
  std::shared_ptr<CountingDevice> counter;
  Ref<vexosrv::Application> app;
  bool ok = false;
};

void BM_RegisterRead(benchmark::State& state) {
  Server server;
  if (!server.ok) {
    state.SkipWithError("server did not start");
    return;
  }
  server.counter->Reset();
  for (auto _ : state) {
    benchmark::DoNotOptimize(server.app->registers().ReadPaged(0, 1, 0x68));
  }
  state.counters["requests"] =
      benchmark::Counter(static_cast<double>(server.counter->requests), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RegisterRead);

// state.range(0): reads of register 0x24 for which a sense cycle reports busy:
// 3 on the default board; 102 outlasts the hundred polls, the worst case. A
// cycle left running is drained outside the timing and the counts.
void BM_MeasureImpedance(benchmark::State& state) {
  Server server;
  Ref<vexosrv::IPin> pin = server.ok ? server.Pin(0) : nullptr;
  if (!pin) {
    state.SkipWithError("server did not start");
    return;
  }
  server.simulated->Plug(0, {kdrv22a_sim::DeviceKind::kOhms, 500});
  server.simulated->SetBusyReads(static_cast<int>(state.range(0)));
  int64_t requests = 0, reads = 0, writes = 0;
  int32_t ohms = 0;
  for (auto _ : state) {
    server.counter->Reset();
    // A reading that does not come is -1 in `ohms`, drained below; the status says the same.
    (void)pin->MeasureImpedance(&ohms, 0, 1, 0);
    benchmark::DoNotOptimize(ohms);
    requests += server.counter->requests;
    reads += server.counter->reads;
    writes += server.counter->writes;
    if (ohms < 0) {
      state.PauseTiming();
      while (server.app->registers().ReadPaged(0, 0, 0x24) & 0x1000) {
      }
      state.ResumeTiming();
    }
  }
  using benchmark::Counter;
  state.counters["requests"] = Counter(static_cast<double>(requests), Counter::kAvgIterations);
  state.counters["reads"] = Counter(static_cast<double>(reads), Counter::kAvgIterations);
  state.counters["writes"] = Counter(static_cast<double>(writes), Counter::kAvgIterations);
  state.counters["ohms"] = ohms;
}
BENCHMARK(BM_MeasureImpedance)->Arg(3)->Arg(102);

}  // namespace
