// The equalizer, bass manager, S/PDIF transmitter and presets as a client sees
// them over the bus, with the simulator process behind the engine: changes
// reach the driver, the user's are kept, and a restarted engine on a fresh
// driver gives them back.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/integration/client/client_fixture.h"

namespace vexosrv::client_test {
namespace {

using automation::S_OK;
using integration::BusSandbox;
using namespace std::chrono_literals;

class ControlsOverBusTest : public ClientTest {
 protected:
  // Each test installs the board and starts its own simulator before any client attaches.
  void SetUp() override {
    ClientTest::SetUp();
    sandbox_->InstallBoard();
    StartDriver();
  }

  // A simulator of our own, so that a test can replace it with a fresh one.
  void StartDriver() {
    // The simulator serves the default board from the source tree into the sandbox's device
    // directory, and its output goes to simulator.log.
    driver_ = sandbox_->Spawn({"kdrv22a-sim", "serve", "--board", BusSandbox::SourceDir() + "/boards/default.json",
                               "--dir", sandbox_->DeviceDir()},
                              sandbox_->dir() + "/simulator.log");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // A successful simctl command is taken as the simulator being ready; it is polled every 10 ms
    // for up to 10 s.
    while (sandbox_->SimCtl({"log", "1"}).exitCode != 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the simulator did not come up";
      std::this_thread::sleep_for(10ms);
    }
  }
  void StopDriver() {
    ASSERT_GT(driver_, 0);
    ::kill(driver_, SIGTERM);
    ASSERT_TRUE(BusSandbox::WaitForExit(driver_, 10s));
    driver_ = 0;
  }
  // The engine's pid is read before the client lets go. Releasing the client is expected to let
  // the engine end on its own within 15 s.
  void StopEngine(std::unique_ptr<Client>& client) {
    const pid_t server = ServerPid();
    client.reset();
    ASSERT_NE(server, 0);
    ASSERT_TRUE(BusSandbox::WaitForExit(server, 15s)) << "the engine did not end";
  }
  std::string Dsp() { return sandbox_->SimCtl({"dump", "dsp"}).out; }

  pid_t driver_ = 0;
};

TEST_F(ControlsOverBusTest, ChangesReachTheDriverAndComeBackAfterARestart) {
  auto client = Attach();
  {
    proxy::EQ eq;
    proxy::SPDIF spdif;
    proxy::BassMgr bass;
    ASSERT_EQ(client->application.get_EQ(&eq), S_OK);
    ASSERT_EQ(client->application.get_SPDIF(&spdif), S_OK);
    ASSERT_EQ(client->application.get_BassMgr(&bass), S_OK);
    // These are band 4's frequency and gain calls with (4, 0, ...); the same call with band 10 is
    // refused below.
    ASSERT_EQ(eq.SetEqFrequency(4, 0, 600), S_OK);
    ASSERT_EQ(eq.SetEqGain(4, 0, 4.5), S_OK);
    ASSERT_EQ(spdif.put_dwClockRateHertz(44100), S_OK);
    ASSERT_EQ(spdif.put_bEnable(1), S_OK);
    ASSERT_EQ(bass.put_SubmixLevel(0.5f), S_OK);
    EXPECT_EQ(eq.SetEqGain(10, 0, 1.0), automation::E_INVALIDARG);
  }
  // The simulator's DSP dump is searched for the text each change should produce.
  const std::string changed = Dsp();
  EXPECT_NE(changed.find(" 600Hz/4.5dB"), std::string::npos) << changed;
  EXPECT_NE(changed.find("digital: spdif on rate 44100"), std::string::npos) << changed;
  EXPECT_NE(changed.find("level 0.5 "), std::string::npos) << changed;

  // The engine stops first, then the driver. A fresh driver shows the defaults, so the values seen
  // after the restart must come from the engine's saved user settings.
  StopEngine(client);
  StopDriver();
  StartDriver();
  const std::string fresh = Dsp();
  ASSERT_NE(fresh.find(" 500Hz/0dB"), std::string::npos) << fresh;
  ASSERT_NE(fresh.find("digital: spdif off rate 48000"), std::string::npos) << fresh;

  client = Attach();
  // RestoreUserSettings pushes the saved values back into the fresh driver, as the dumps before
  // and after show.
  ASSERT_EQ(client->application.RestoreUserSettings(), S_OK);
  const std::string restored = Dsp();
  EXPECT_NE(restored.find(" 600Hz/4.5dB"), std::string::npos) << restored;
  EXPECT_NE(restored.find("digital: spdif on rate 44100"), std::string::npos) << restored;
  proxy::EQ eq;
  ASSERT_EQ(client->application.get_EQ(&eq), S_OK);
  double gain = 0;
  // The proxy also reads 4.5 back, so the server holds the restored gain as well as the driver.
  ASSERT_EQ(eq.GetEqGain(4, 0, &gain), S_OK);
  EXPECT_EQ(gain, 4.5);
}

TEST_F(ControlsOverBusTest, TheBoardsPresetsApplyThroughTheApplication) {
  auto client = Attach();
  proxy::PresetMgr presets;
  proxy::BassMgr bass;
  ASSERT_EQ(client->application.get_PresetMgr(&presets), S_OK);
  ASSERT_EQ(client->application.get_BassMgr(&bass), S_OK);
  // Loading Bypass sets the bass manager's bypass flag; ExtSpkr clears it and sets a 120 Hz submix
  // frequency.
  ASSERT_EQ(presets.LoadPreset("Bypass"), S_OK);
  int16_t bypass = 0;
  ASSERT_EQ(bass.get_bBypass(&bypass), S_OK);
  EXPECT_EQ(bypass, 1);
  ASSERT_EQ(presets.LoadPreset("ExtSpkr"), S_OK);
  ASSERT_EQ(bass.get_bBypass(&bypass), S_OK);
  EXPECT_EQ(bypass, 0);
  float frequency = 0;
  ASSERT_EQ(bass.get_SubmixEqFreq(&frequency), S_OK);
  EXPECT_EQ(frequency, 120.0f);
  // A 10000-character name is refused as an invalid argument, while an unknown name of normal
  // length fails with E_FAIL.
  EXPECT_EQ(presets.LoadPreset(std::string(10000, 'n')), automation::E_INVALIDARG);
  EXPECT_EQ(presets.LoadPreset("NoSuchPreset"), automation::E_FAIL);
}

}  // namespace
}  // namespace vexosrv::client_test
