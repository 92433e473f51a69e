// A sandboxed Application on the in-process simulated codec: private settings
// files with a board's installation, a recording device in front of the
// simulator, a fake polling timer and an events subscriber.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VexoSrv/core/application.h"
#include "VexoSrv/core/polling_timer.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "driver/command_set.h"
#include "simulator/board.h"
#include "simulator/installer.h"
#include "simulator/simulated_device.h"
#include "tests/support/recording_device.h"
#include "tests/settings/settings_sandbox.h"

namespace vexosrv::testing {

class FakePollingTimer final : public PollingTimer {
 public:
  int SetPeriod(int32_t ms) override {
    periods.push_back(ms);
    return 0;
  }
  int32_t last() const { return periods.empty() ? -1 : periods.back(); }
  std::vector<int32_t> periods;
};

using test_support::RecordingDevice;
using test_support::SentRequest;

class RecordingSink final : public automation::Object<_IVexoSrvCPEvents> {
 public:
  void JackChange(int16_t codec, int16_t jack, JackSense dev) override {
    events.push_back("JackChange " + std::to_string(codec) + " " + std::to_string(jack) + " " +
                     std::to_string(dev));
  }
  void TraceMessage(const std::string& text) override { events.push_back("TraceMessage " + text); }
  void SettingsChanged(int32_t flags) override { events.push_back("SettingsChanged " + std::to_string(flags)); }
  void Terminated(eTerminated reason) override { events.push_back("Terminated " + std::to_string(reason)); }
  void SignalAlert(eAlertType type, int32_t sub, int32_t flags, const std::string& text) override {
    events.push_back("SignalAlert " + std::to_string(type) + " " + text);
  }
  std::vector<std::string> events;
};

// A board of the project by name, or a test's own board file by its path.
inline std::string BoardPath(const std::string& name) {
  if (name.ends_with(".json")) return name;
  return std::string(KDRV22A_BOARDS_DIR) + "/" + name + ".json";
}

class ApplicationTest : public ::testing::Test {
 protected:
  struct Options {
    std::string board = "default";
    bool driver = true;  // false: a driver that cannot be reached at all
    bool install = true;
    // false: the installation gives each jack only its identity and wiring, so
    // the pins and lines start as the codec made them (the hardware model's tests)
    bool jackSettings = true;
  };

  // Builds the board's simulator and installation; call before MakeApp.
  void UseBoard(const Options& options) {
    options_ = options;
    board_ = kdrv22a_sim::LoadBoardFile(BoardPath(options.board));
    simulated_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(board_, 1);
    recorder_ = std::make_shared<RecordingDevice>(simulated_);
    if (options.install) {
      kdrv22a_sim::Board installed = board_;
      if (!options.jackSettings) {
        for (kdrv22a_sim::JackWiring& jack : installed.jacks) {
          jack.install = nlohmann::ordered_json::object();
          jack.switchLine = jack.muxState = jack.daisyChain = -1;
        }
      }
      ASSERT_EQ(kdrv22a_sim::WriteInstallation(installed, sandbox_.machineDb(), sandbox_.driverDb()), "");
    }
  }

  ApplicationEnvironment Environment(std::shared_ptr<ChildFactory> children = nullptr) {
    if (!simulated_) UseBoard(options_);
    ApplicationEnvironment env;
    std::shared_ptr<driver::DeviceBackend> device;
    if (options_.driver) device = recorder_;
    env.driver = std::make_unique<driver::CInterfaceBrivanorDriver>(device, sandbox_.driverDb().string());
    env.store = store_;
    env.timer = &timer_;
    const std::string driverDb = sandbox_.driverDb().string();
    const bool haveDriver = options_.driver;
    env.findDriverKey = [driverDb, haveDriver] { return driver::DriverSoftwareKey{haveDriver, driverDb}; };
    env.children = std::move(children);
    // The driver's pauses are counted, never slept.
    env.pause = [this](std::chrono::milliseconds duration) { pauses_.push_back(duration); };
    return env;
  }

  automation::Ref<Application> MakeApp(std::shared_ptr<ChildFactory> children = nullptr) {
    return automation::MakeRef<Application>(Environment(std::move(children)));
  }

  // A fresh Application, initialised, with a subscriber on its event source.
  automation::Ref<Application> InitApp() {
    auto app = MakeApp();
    EXPECT_EQ(app->Init(), automation::S_OK);
    Subscribe(*app);
    return app;
  }

  void Subscribe(Application& app) {
    automation::Ref<IVexoSrvCP> cp;
    ASSERT_EQ(app.get_VexoSrvCP(&cp), automation::S_OK);
    ASSERT_TRUE(cp);
    uint32_t cookie = 0;
    ASSERT_EQ(app.connectionPoint()->AdviseSink(sink_.get(), &cookie), automation::S_OK);
  }

  int32_t UserValue(const std::string& name, const std::string& key = "JackSense2") {
    int32_t value = -1;
    settings::Store fresh(sandbox_.Locations(false));
    if (fresh.GetValue(kRegUser, key, name, settings::kTypeNumber, &value, 4) != 0) return -999;
    return value;
  }

  settings::testing::SettingsSandbox sandbox_;
  std::shared_ptr<settings::Store> store_ = sandbox_.MakeStore(false);
  FakePollingTimer timer_;
  Options options_;
  kdrv22a_sim::Board board_;
  std::shared_ptr<kdrv22a_sim::SimulatedDevice> simulated_;
  std::shared_ptr<RecordingDevice> recorder_;
  automation::Ref<RecordingSink> sink_ = automation::MakeRef<RecordingSink>();
  std::vector<std::chrono::milliseconds> pauses_;
};

}  // namespace vexosrv::testing
