// A plug seen end to end: the simulator's control command puts a device into a
// jack, the engine's polling tick senses it, every subscribed client hears the
// JackChange, and the jack's configuration reads back what was sensed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/integration/client/client_fixture.h"

namespace vexosrv::client_test {
namespace {

using automation::S_OK;
using automation::Variant;

// The board's headphone jack: front green, pins 39/41 (the pin with the headphone
// amplifier, which sensing turns on for the first reading), Jacks/4, simulator jack 4.
constexpr int16_t kHeadphoneJack = 4;
// A short period keeps the run to a few seconds; the sense tone's start-up delay
// (100 ms) still passes within one tick.
constexpr int32_t kPollingMs = 200;
constexpr int kSenseRunMs = 20000;

class SensingOverBusTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    sandbox_->InstallBoard();
    sandbox_->StartSimulator();
  }

  // Delivers events until the client has heard `change`, or time is up. Jacks
  // found empty may report "nothing" before it.
  static bool WaitForChange(Client& client, const Heard& change, int ms) {
    auto heard = [&] { return std::find(client.heard.begin(), client.heard.end(), change) != client.heard.end(); };
    for (int waited = 0; waited < ms && !heard(); waited += 100) client.Pump(100);
    return heard();
  }
};

TEST_F(SensingOverBusTest, EverySubscriberHearsTheHeadphoneAndTheJackIsRetasked) {
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(Attach());
    clients.back()->Subscribe();
  }
  Client& first = *clients.front();
  ASSERT_EQ(first.application.put_PollingPeriod(kPollingMs), S_OK);
  proxy::Jack jack = first.JackAt(kHeadphoneJack);
  // Tasked as something else first, so that reading jsHeadphone afterwards shows
  // the retasking; told to configure itself for any device it senses.
  ASSERT_EQ(jack.put_Configuration(jsSpkr), S_OK);
  ASSERT_EQ(jack.put_AutoConfigure(jsbmAll), S_OK);
  ASSERT_EQ(jack.put_Notify(jsbmAll), S_OK);

  ASSERT_EQ(sandbox_->SimCtl({"plug", std::to_string(kHeadphoneJack), "headphone"}).exitCode, 0);

  const Heard expected{"JackChange", {Variant(int16_t{0}), Variant(kHeadphoneJack), Variant(int32_t{jsHeadphone})}};
  for (size_t i = 0; i < clients.size(); ++i) {
    SCOPED_TRACE("client " + std::to_string(i));
    EXPECT_TRUE(WaitForChange(*clients[i], expected, kSenseRunMs)) << "no JackChange(0, 4, jsHeadphone) in the run";
  }
  JackSense configuration = jsUnknown;
  ASSERT_EQ(jack.get_Configuration(&configuration), S_OK);
  EXPECT_EQ(configuration, jsHeadphone);
  JackSense sensed = jsUnknown;
  ASSERT_EQ(jack.get_SensedDevice(&sensed), S_OK);
  EXPECT_EQ(sensed, jsHeadphone);
}

}  // namespace
}  // namespace vexosrv::client_test
