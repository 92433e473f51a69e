#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/integration/harness/bus_client.h"
#include "tests/integration/harness/bus_sandbox.h"

namespace integration {

// A fixture giving each test its own sandbox and private bus (activation of
// VexoSrv from the build tree), with a watchdog that ends a hanging test.
// Derived fixtures start the simulator in SetUp when their cases need a driver.
class IntegrationTest : public ::testing::Test {
 protected:
  static constexpr std::chrono::seconds kTimeout{90};

  void SetUp() override;
  void TearDown() override;

  // A new client of the private bus.
  std::unique_ptr<BusClient> NewClient();
  // The activated server's pid (0 when none runs).
  pid_t ServerPid() { return sandbox_->OwnerPid(); }

  std::unique_ptr<BusSandbox> sandbox_;

 private:
  std::thread watchdog_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
};

}  // namespace integration
