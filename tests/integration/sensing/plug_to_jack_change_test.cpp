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

  // The JackChange events a client heard, in order.
  static std::vector<Heard> Changes(const Client& client) {
    std::vector<Heard> changes;
    std::copy_if(client.heard.begin(), client.heard.end(), std::back_inserter(changes),
                 [](const Heard& h) { return h.event == "JackChange"; });
    return changes;
  }

  // Delivers events until the client has heard a JackChange, or time is up.
  static bool WaitForChange(Client& client, int ms) {
    for (int waited = 0; waited < ms && Changes(client).empty(); waited += 100) client.Pump(100);
    return !Changes(client).empty();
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
    ASSERT_TRUE(WaitForChange(*clients[i], kSenseRunMs)) << "no JackChange within the sense run";
    EXPECT_EQ(Changes(*clients[i]).front(), expected);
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
