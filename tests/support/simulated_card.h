// The simulated codec served in the test's own process as a sound card: the
// simulated device with its control socket, the card's stream socket, and an
// ALSA configuration that points the card's plug-ins at them. The plug-ins are
// those of the build (VEXO_ALSA_PLUGIN_DIR).
//
// ALSA reads its configuration at its first call in a process, so a test
// program serves one card for all its tests and sets ALSA_CONFIG_PATH before
// any test runs (SimulatedCardEnvironment).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "simulator/board.h"
#include "simulator/card/alsa_config.h"
#include "simulator/card/card_server.h"
#include "simulator/card/simulated_card.h"
#include "simulator/device_server.h"
#include "simulator/simulated_device.h"
#include "tests/support/temp_dir.h"

namespace test_support {

class SimulatedCardServer {
 public:
  SimulatedCardServer()
      : device_(kdrv22a_sim::LoadBoardFile(std::string(VEXO_SOURCE_DIR) + "/boards/default.json"), 1),
        server_(device_, dir_ + "/dev/kdrv22a0", dir_ + "/dev.ctl", &card_),
        cardServer_(std::make_unique<kdrv22a_sim::CardServer>(card_, device_, dir_ + "/dev.pcm")) {
    std::filesystem::create_directory(dir_ + "/dev");
    ok_ = server_.Listen().empty() && cardServer_->Start().empty();
    if (ok_) thread_ = std::thread([this] { server_.Run(quit_); });
    std::ofstream(ConfigPath()) << kdrv22a_sim::CardAlsaConfiguration(
        {VEXO_ALSA_PLUGIN_DIR, dir_ + "/dev.pcm", dir_ + "/dev.ctl"});
  }
  ~SimulatedCardServer() { Shutdown(); }
  SimulatedCardServer(const SimulatedCardServer&) = delete;
  SimulatedCardServer& operator=(const SimulatedCardServer&) = delete;

  bool ok() const { return ok_; }
  std::string ConfigPath() const { return dir_ + "/card.conf"; }
  std::string ControlPath() const { return dir_ + "/dev.ctl"; }
  kdrv22a_sim::SimulatedCard& card() { return card_; }
  kdrv22a_sim::SimulatedDevice& device() { return device_; }

  // A control command as `kdrv22a-sim ctl` sends it; the answer, or "error: ...".
  std::string Control(const std::string& command) {
    std::string answer;
    const bool ok = kdrv22a_sim::SendControlCommand(ControlPath(), command, &answer);
    return ok ? answer : "error: " + answer;
  }

  // The simulator goes away: its sockets close and vanish.
  void Shutdown() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    cardServer_.reset();
  }

 private:
  TempDir temp_{"brivanor-card-"};
  const std::string dir_ = temp_.path().string();
  kdrv22a_sim::SimulatedDevice device_;
  kdrv22a_sim::SimulatedCard card_;
  kdrv22a_sim::DeviceServer server_;
  std::unique_ptr<kdrv22a_sim::CardServer> cardServer_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
  bool ok_ = false;
};

// Serves the card for the whole test program and makes it ALSA's configuration.
class SimulatedCardEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<SimulatedCardServer>();
    ASSERT_TRUE(server_->ok());
    ::setenv("ALSA_CONFIG_PATH", server_->ConfigPath().c_str(), 1);
  }
  void TearDown() override { server_.reset(); }
  static SimulatedCardServer& server() { return *server_; }

 private:
  static inline std::unique_ptr<SimulatedCardServer> server_;
};

}  // namespace test_support
