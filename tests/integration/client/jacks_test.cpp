// The board's jacks as a client sees them over the bus, with the simulator
// process behind the engine: names and locations from the installation, plug
// states that follow the simulator's control command, and settings that come
// back from a restarted engine.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/client/client_fixture.h"

namespace vexosrv::client_test {
namespace {

using automation::S_OK;
using namespace std::chrono_literals;

// Runs the base setup first, then installs the board and starts the simulator, so every test here
// sees the simulated board's six jacks and its plug control.
class JacksOverBusTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    sandbox_->InstallBoard();
    sandbox_->StartSimulator();
  }

  // Starts at -1 so a call that writes nothing is visible; a failed status is a non-fatal
  // expectation, and the test goes on with whatever value came back.
  static int32_t InUse(proxy::Jack& jack) {
    int32_t value = -1;
    EXPECT_EQ(jack.get_InUse(&value), S_OK);
    return value;
  }

  // Ends the engine: the last client lets go and the server process exits
  // (saving its settings on the way out).
  void StopEngine(std::unique_ptr<Client>& client) {
    // The pid is read while the client still holds the server; once the client is released the
    // server may already be gone and the lookup would give nothing to wait on.
    const pid_t server = ServerPid();
    client.reset();
    ASSERT_NE(server, 0);
    // Waits up to 15 s for the process to end; the settings checked after a restart are only
    // written on that way out.
    ASSERT_TRUE(integration::BusSandbox::WaitForExit(server, 15s)) << "the engine did not end";
  }
};

TEST_F(JacksOverBusTest, TheBoardsJacksHaveNamesAndLocations) {
  auto client = Attach();
  proxy::Jacks jacks;
  ASSERT_EQ(client->application.get_Jacks(&jacks), S_OK);
  int32_t count = 0;
  ASSERT_EQ(jacks.get_Count(&count), S_OK);
  ASSERT_EQ(count, 6);
  struct Expected {
    const char* name;
    const char* location;
  };
  const Expected expected[] = {{"Line Out", "Rear Panel"},   {"Line In", "Rear Panel"},
                               {"Microphone", "Rear Panel"}, {"Center/Subwoofer", "Rear Panel"},
                               {"Headphones", "Front Panel"}, {"Front Microphone", "Front Panel"}};
  // JackAt follows the table's order, so index 4 is the front headphone jack and index 1 the rear
  // line input, the two indices the later tests use.
  for (int32_t i = 0; i < count; ++i) {
    proxy::Jack jack = client->JackAt(i);
    std::string name;
    std::string location;
    ASSERT_EQ(jack.get_Name(&name), S_OK);
    ASSERT_EQ(jack.get_LocationString(&location), S_OK);
    EXPECT_EQ(name, expected[i].name) << "jack " << i;
    EXPECT_EQ(location, expected[i].location) << "jack " << i;
  }
}

TEST_F(JacksOverBusTest, OutOfRangePutsAreRefusedAndChangeNothing) {
  auto client = Attach();
  proxy::Jack jack = client->JackAt(0);
  // Four puts the engine refuses; the reads after them find jack 0's installed values (green,
  // jsSpkr, 6), so a refused put leaves no partial write.
  EXPECT_EQ(jack.put_Color(static_cast<JackColor>(11)), automation::E_INVALIDARG);
  EXPECT_EQ(jack.put_DefaultSpeakerMode(jsMic), automation::E_INVALIDARG);
  EXPECT_EQ(jack.put_JSReadingsGood(61), automation::E_INVALIDARG);
  EXPECT_EQ(jack.put_SpkrSetupConfig(4, jsSpkr), automation::E_INVALIDARG);
  JackColor color{};
  ASSERT_EQ(jack.get_Color(&color), S_OK);
  EXPECT_EQ(color, jcGreen);
  JackSense mode{};
  ASSERT_EQ(jack.get_DefaultSpeakerMode(&mode), S_OK);
  EXPECT_EQ(mode, jsSpkr);
  int32_t good = 0;
  ASSERT_EQ(jack.get_JSReadingsGood(&good), S_OK);
  EXPECT_EQ(good, 6);
}

TEST_F(JacksOverBusTest, APlugFlipsThePlugStateByTheNextTick) {
  auto client = Attach();
  int32_t period = 0;
  // Each sleep lasts one polling period, giving the engine one tick to read the simulator's new
  // plug state before InUse is checked.
  ASSERT_EQ(client->application.get_PollingPeriod(&period), S_OK);
  // The simulator counts jacks from 0 like the engine: 4 is the front headphone
  // jack (switch on a GPIO line), 1 the rear line input (BIOS presence word).
  for (int32_t index : {4, 1}) {
    SCOPED_TRACE(index);
    proxy::Jack jack = client->JackAt(index);
    // Each jack must start empty; the unplug at the end of its pass puts it back that way.
    ASSERT_EQ(InUse(jack), 0);
    ASSERT_EQ(sandbox_->SimCtl({"plug", std::to_string(index), "line"}).exitCode, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(period));
    EXPECT_EQ(InUse(jack), 1);
    int32_t answer = -2;
    // Starts at -2 so an answer the call never writes cannot pass as kSomethingPluggedIn.
    ASSERT_EQ(jack.QuerySwitch(&answer), S_OK);
    EXPECT_EQ(answer, kSomethingPluggedIn);

    ASSERT_EQ(sandbox_->SimCtl({"unplug", std::to_string(index)}).exitCode, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(period));
    EXPECT_EQ(InUse(jack), 0);
    // The jack's own tick then learns that the socket is empty.
    ASSERT_EQ(jack.TimerCallback(), S_OK);
    // Starts at jsUnknown, so only a write by the jack's tick can make it jsNone.
    JackSense sensed = jsUnknown;
    ASSERT_EQ(jack.get_SensedDevice(&sensed), S_OK);
    EXPECT_EQ(sensed, jsNone);
  }
}

TEST_F(JacksOverBusTest, SettingsWrittenByTheEngineComeBackAfterARestart) {
  auto client = Attach();
  {
    proxy::Jack headphones = client->JackAt(4);
    ASSERT_EQ(headphones.put_Color(jcWhite), S_OK);
    // The two flags are combined as integers and cast back to the bitmap type the put takes.
    ASSERT_EQ(headphones.put_Notify(static_cast<JackSenseBitmaps>(jsbmHeadphone | jsbmNone)), S_OK);
    ASSERT_EQ(headphones.SetCalibrationData(jsHeadphone, 20, 700), S_OK);
    ASSERT_EQ(headphones.put_SpkrSetupConfig(0, jsSpkr), S_OK);
    ASSERT_EQ(headphones.put_Configuration(jsLineIn), S_OK);
    proxy::Jack lineIn = client->JackAt(1);
    ASSERT_EQ(lineIn.put_SupportedDevices(static_cast<JackSenseBitmaps>(jsbmLineIn | jsbmMic)), S_OK);
    ASSERT_EQ(lineIn.put_DaisyChain(dcParallelDirectToPin), S_OK);
  }
  StopEngine(client);

  // A fresh Attach brings up a new engine, so every value read below comes from what the previous
  // one saved.
  client = Attach();
  proxy::Jack headphones = client->JackAt(4);
  JackColor color{};
  ASSERT_EQ(headphones.get_Color(&color), S_OK);
  EXPECT_EQ(color, jcWhite);
  JackSenseBitmaps notify{};
  ASSERT_EQ(headphones.get_Notify(&notify), S_OK);
  EXPECT_EQ(notify, jsbmHeadphone | jsbmNone);
  int32_t lo = 0;
  int32_t hi = 0;
  ASSERT_EQ(headphones.GetCalibrationData(jsHeadphone, &lo, &hi), S_OK);
  EXPECT_EQ(lo, 20);
  EXPECT_EQ(hi, 700);
  JackSense configuration{};
  ASSERT_EQ(headphones.get_Configuration(&configuration), S_OK);
  EXPECT_EQ(configuration, jsLineIn);
  int32_t setup = 0;
  ASSERT_EQ(headphones.get_SpkrSetupConfig(0, &setup), S_OK);
  EXPECT_EQ(setup, 3) << "saved as SpkrSetupConfig1, but a start reads the board's Setup1";
  proxy::Jack lineIn = client->JackAt(1);
  JackSenseBitmaps devices{};
  ASSERT_EQ(lineIn.get_SupportedDevices(&devices), S_OK);
  EXPECT_EQ(devices, jsbmLineIn | jsbmMic);
  int16_t priority = 0;
  ASSERT_EQ(lineIn.get_PinSharePriority(&priority), S_OK);
  EXPECT_EQ(priority, -1);
}

}  // namespace
}  // namespace vexosrv::client_test
