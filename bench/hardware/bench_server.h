// An initialised Application on the in-process simulated default board, in a
// private settings folder, with a counter of the requests it sends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "VexoSrv/core/application.h"
#include "automation/ref.h"
#include "driver/command_set.h"
#include "simulator/board.h"
#include "simulator/installer.h"
#include "simulator/simulated_device.h"
#include "tests/settings/settings_sandbox.h"

namespace bench_support {

// Counts the requests on their way to the simulated device.
class CountingDevice final : public driver::DeviceBackend {
 public:
  explicit CountingDevice(std::shared_ptr<kdrv22a_sim::SimulatedDevice> device) : device_(std::move(device)) {}
  // Every request is counted before it is passed on, even one the device then fails;
  // paged-register reads and writes are also counted by their request code.
  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out, uint32_t* bytes) override {
    ++requests;
    if (code == driver::IOCTL_READ_PAGED_REGISTER) ++reads;
    if (code == driver::IOCTL_WRITE_PAGED_REGISTER) ++writes;
    return device_->Transact(code, in, out, bytes);
  }
  // Zeroes all three counters so a benchmark counts only what happens after its own setup.
  void Reset() { requests = reads = writes = 0; }
  int64_t requests = 0, reads = 0, writes = 0;

 private:
  std::shared_ptr<kdrv22a_sim::SimulatedDevice> device_;
};

// Builds the chain driver → counter → simulated device, writes the board's installation into the
// sandbox's databases, then creates the Application and runs Init; callers must check `ok` before
// using `app`.
struct BenchServer {
  // `install` may add to the machine tree before the Application starts; `clock`
  // stamps the simulator's request log.
  explicit BenchServer(const std::function<void(settings::Store&)>& install = {},
                       std::shared_ptr<const kdrv22a_sim::Clock> clock = std::make_shared<kdrv22a_sim::SystemClock>()) {
    const kdrv22a_sim::Board board =
        kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/default.json");
    simulated = std::make_shared<kdrv22a_sim::SimulatedDevice>(board, 1, std::move(clock));
    // The driver is handed the counter rather than the device, so every driver request is counted,
    // while benchmarks can still plug devices into `simulated` directly.
    counter = std::make_shared<CountingDevice>(simulated);
    kdrv22a_sim::WriteInstallation(board, sandbox.machineDb(), sandbox.driverDb());
    vexosrv::ApplicationEnvironment env;
    const std::string driverDb = sandbox.driverDb().string();
    env.driver = std::make_unique<driver::CInterfaceBrivanorDriver>(counter, driverDb);
    env.store = std::shared_ptr<settings::Store>(sandbox.MakeStore(false));
    // Runs after the store exists but before the Application is made, so its values are already in
    // the tree when Init reads it.
    if (install) install(*env.store);
    // The key lookup always reports a driver, found at the sandbox's driver database.
    env.findDriverKey = [driverDb] { return driver::DriverSoftwareKey{true, driverDb}; };
    app = automation::MakeRef<vexosrv::Application>(std::move(env));
    ok = app->Init() == automation::S_OK;
  }

  // Returns null when codec 0, its pin list or pin `fc` cannot be had; reset drops anything a
  // failed Item left behind.
  automation::Ref<vexosrv::IPin> Pin(int fc) {
    automation::Ref<vexosrv::ICodec> codec;
    automation::Ref<vexosrv::IPins> pins;
    automation::Ref<vexosrv::IPin> pin;
    if (app->codecs()->Item(0, &codec) == automation::S_OK && codec->get_Pins(&pins) == automation::S_OK) {
      if (automation::Failed(pins->Item(fc, &pin))) pin.reset();
    }
    return pin;
  }

  // Declared first, so it is destroyed last and its folders outlive the Application.
  settings::testing::SettingsSandbox sandbox;
  std::shared_ptr<kdrv22a_sim::SimulatedDevice> simulated;
  std::shared_ptr<CountingDevice> counter;
  automation::Ref<vexosrv::Application> app;
  bool ok = false;
};

}  // namespace bench_support
