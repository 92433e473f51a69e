// The simulator's own device server on a thread of its own, as kdrv22a-sim
// serve runs it from a process of its own: what the benchmarks talk to.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "simulator/board.h"
#include "simulator/device_server.h"
#include "simulator/simulated_device.h"
#include "tests/support/temp_dir.h"

namespace bench_support {

class SimulatorServer {
 public:
  explicit SimulatorServer(const kdrv22a_sim::Board& board)
      : device_(board, 1), server_(device_, dir_ + "/kdrv22a0", dir_ + "/kdrv22a0.ctl") {
    ok_ = server_.Listen().empty();
    if (ok_) thread_ = std::thread([this] { server_.Run(quit_); });
  }
  ~SimulatorServer() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
  }
  SimulatorServer(const SimulatorServer&) = delete;
  SimulatorServer& operator=(const SimulatorServer&) = delete;

  bool ok() const { return ok_; }
  // The device directory, which holds the device socket alone.
  const std::string& directory() const { return dir_; }
  std::string devicePath() const { return dir_ + "/kdrv22a0"; }

 private:
  test_support::TempDir temp_{"kdrv22a-bench-"};
  const std::string dir_ = temp_.path().string();
  kdrv22a_sim::SimulatedDevice device_;
  kdrv22a_sim::DeviceServer server_;
  std::atomic<bool> quit_{false};
  bool ok_ = false;
  std::thread thread_;
};

// The default board of the simulator.
inline kdrv22a_sim::Board DefaultBoard() {
  return kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/default.json");
}

}  // namespace bench_support
