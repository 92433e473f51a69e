// An initialised Application on the default board whose driver requests go
// through the socket back end to the simulator's device server on a thread of
// its own (as kdrv22a-sim serves them from a process), each on a connection of
// its own as the channel makes it, counted on the way.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "VexoSrv/core/application.h"
#include "automation/ref.h"
#include "bench/support/simulator_server.h"
#include "driver/socket_device.h"
#include "simulator/installer.h"
#include "tests/settings/settings_sandbox.h"

namespace bench_support {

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

class SocketEngine {
 public:
  // `pause` stands in for the engine's pause before an equalizer request.
  explicit SocketEngine(std::function<void(std::chrono::milliseconds)> pause = {})
      : board_(DefaultBoard()), simulator_(board_) {
    if (!simulator_.ok() || !kdrv22a_sim::WriteInstallation(board_, sandbox_.machineDb(), sandbox_.driverDb()).empty()) {
      error_ = "simulator did not start";
      return;
    }
    device_ = std::make_shared<CountingSocketDevice>(simulator_.devicePath());
    vexosrv::ApplicationEnvironment env;
    const std::string driverDb = sandbox_.driverDb().string();
    env.driver = std::make_unique<driver::CInterfaceBrivanorDriver>(device_, driverDb);
    env.store = std::shared_ptr<settings::Store>(sandbox_.MakeStore(false));
    env.findDriverKey = [driverDb] { return driver::DriverSoftwareKey{true, driverDb}; };
    env.audio = audio::MakeWaveOutBackend("none");
    env.pause = std::move(pause);
    app_ = automation::MakeRef<vexosrv::Application>(std::move(env));
    if (app_->Init() != automation::S_OK) error_ = "the Application did not initialise";
  }

  // Why the engine is not running, or nullptr.
  const char* error() const { return error_; }
  vexosrv::Application& app() { return *app_; }
  CountingSocketDevice& device() { return *device_; }

 private:
  kdrv22a_sim::Board board_;
  SimulatorServer simulator_;
  settings::testing::SettingsSandbox sandbox_;
  std::shared_ptr<CountingSocketDevice> device_;
  automation::Ref<vexosrv::Application> app_;
  const char* error_ = nullptr;
};

}  // namespace bench_support
