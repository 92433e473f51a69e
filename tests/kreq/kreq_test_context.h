// kreq's objects on the in-process simulated codec and sandboxed settings: the
// requests the driver received, the pauses asked for, the wake-up silences played.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/interface_brivanor_driver.h"
#include "kreq/kreq_context.h"
#include "simulator/board.h"
#include "simulator/simulated_device.h"
#include "tests/settings/settings_sandbox.h"
#include "tests/support/recording_device.h"

namespace kreq::testing {

using test_support::RecordingDevice;

class TestContext final : public KreqContext {
 public:
  TestContext(const settings::testing::SettingsSandbox& sandbox, std::shared_ptr<RecordingDevice> device)
      : sandbox_(sandbox), device_(std::move(device)) {}

  std::unique_ptr<driver::CInterfaceBrivanorDriver> MakeDriver() override {
    // No device: a device directory that does not exist, so discovery finds nothing.
    if (!device_) {
      return std::make_unique<driver::CInterfaceBrivanorDriver>(
          driver::CInterfaceBrivanorDriver::DeviceDirectory{(sandbox_.dir() / "no-devices").string()});
    }
    return std::make_unique<driver::CInterfaceBrivanorDriver>(device_, sandbox_.driverDb().string());
  }
  settings::Store::Locations SettingsLocations() override { return sandbox_.Locations(false); }
  void Pause(std::chrono::milliseconds duration) override { pauses.push_back(duration); }
  int PlayWakeUpSilence() override {
    ++wakeUps;
    return 0;
  }
  std::filesystem::path ProgramFolder() override { return sandbox_.dir() / "bin"; }
  std::filesystem::path AutostartFolder() override { return sandbox_.dir() / "config" / "autostart"; }

  std::vector<std::chrono::milliseconds> pauses;
  int wakeUps = 0;

 private:
  const settings::testing::SettingsSandbox& sandbox_;
  std::shared_ptr<RecordingDevice> device_;
};

// The default board's simulated codec, with `change` applied to its driver first.
class KreqTest : public ::testing::Test {
 protected:
  void UseDriver(const kdrv22a_sim::DriverDescription& driver) {
    board_.driver = driver;
    simulated_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(board_, 1);
    device_ = std::make_shared<RecordingDevice>(simulated_);
    context_ = std::make_shared<TestContext>(sandbox_, device_);
  }
  void UseNoDriver() {
    device_.reset();
    context_ = std::make_shared<TestContext>(sandbox_, nullptr);
  }
  void SetUp() override {
    board_ = kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/default.json");
    UseDriver(board_.driver);
  }

  // A store of its own on the sandbox, driver tree included, to look at what was written.
  std::unique_ptr<settings::Store> Look() const { return sandbox_.MakeStore(true); }
  int32_t UserNumber(const std::string& key, const std::string& name) const {
    int32_t value = -999;
    if (Look()->GetValue(settings::kSelectUser, key, name, settings::kTypeNumber, &value, 4) != 0) return -999;
    return value;
  }

  settings::testing::SettingsSandbox sandbox_;
  kdrv22a_sim::Board board_;
  std::shared_ptr<kdrv22a_sim::SimulatedDevice> simulated_;
  std::shared_ptr<RecordingDevice> device_;
  std::shared_ptr<TestContext> context_;
};

}  // namespace kreq::testing
