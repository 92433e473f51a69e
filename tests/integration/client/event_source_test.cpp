#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "automation/error_info.h"
#include "tests/integration/client/client_fixture.h"

namespace vexosrv::client_test {
namespace {

using automation::CONNECT_E_NOCONNECTION;
using automation::S_OK;
using automation::Variant;

Heard Terminated(eTerminated reason) { return {"Terminated", {Variant(int32_t{reason})}}; }
Heard Trace(const char* text) { return {"TraceMessage", {Variant(std::string(text))}}; }

TEST_F(ClientTest, CookiesAreReusedAndEverySubscriberHearsTheEvent) {
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 4; ++i) clients.push_back(Attach());
  EXPECT_EQ(clients[0]->Subscribe(), 1u);
  EXPECT_EQ(clients[1]->Subscribe(), 2u);
  EXPECT_EQ(clients[2]->Subscribe(), 3u);
  ASSERT_EQ(clients[1]->sink->Unadvise(), S_OK);
  EXPECT_EQ(clients[3]->Subscribe(), 2u) << "the freed entry goes to the next subscriber";

  proxy::VexoSrvCP source = clients[0]->EventSource();
  ASSERT_EQ(source.SendJackChange(0, 2, jsHeadphone), S_OK);
  const Heard change{"JackChange", {Variant(int16_t{0}), Variant(int16_t{2}), Variant(int32_t{jsHeadphone})}};
  for (int i : {0, 2, 3}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(clients[static_cast<size_t>(i)]->WaitFor(1));
    EXPECT_EQ(clients[static_cast<size_t>(i)]->heard, std::vector<Heard>{change});
  }
  clients[1]->Pump(200);
  EXPECT_TRUE(clients[1]->heard.empty()) << "an unsubscribed client still hears events";
}

TEST_F(ClientTest, UnadviseChecksItsCookie) {
  auto first = Attach();
  auto second = Attach();
  // Each client's own view of the event source as a connection point; the source
  // proxies keep their paths served.
  proxy::VexoSrvCP firstSource = first->EventSource();
  proxy::VexoSrvCP secondSource = second->EventSource();
  auto pointOf = [](Client& client, const proxy::VexoSrvCP& source) {
    return proxy::ConnectionPoint(automation::client::RemoteObject::Make(
        client.connection->transport(), source.object()->path(), "IConnectionPoint", false));
  };
  proxy::ConnectionPoint firstPoint = pointOf(*first, firstSource);
  proxy::ConnectionPoint secondPoint = pointOf(*second, secondSource);
  struct Step {
    proxy::ConnectionPoint* point;
    uint32_t cookie;
    automation::Status expected;
  };
  auto unadvise = [&](const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.point == &firstPoint ? "first" : "second") + " unadvises " +
                   std::to_string(step.cookie));
      EXPECT_EQ(step.point->Unadvise(step.cookie), step.expected);
    }
  };

  // One subscriber lives in the list's single entry; unsubscribing it empties the list.
  ASSERT_EQ(first->Subscribe(), 1u);
  unadvise({{&firstPoint, 0, CONNECT_E_NOCONNECTION},
            {&firstPoint, 2, CONNECT_E_NOCONNECTION},
            {&firstPoint, 1, S_OK},
            {&firstPoint, 1, CONNECT_E_NOCONNECTION}});

  // A second subscriber grows the list to four entries; free entries in it succeed,
  // and no client ends another client's subscription.
  ASSERT_EQ(first->Subscribe(), 1u);
  ASSERT_EQ(second->Subscribe(), 2u);
  unadvise({{&secondPoint, 1, CONNECT_E_NOCONNECTION},
            {&secondPoint, 2, S_OK},
            {&secondPoint, 2, S_OK},
            {&secondPoint, 4, S_OK},
            {&secondPoint, 5, CONNECT_E_NOCONNECTION},
            {&secondPoint, 0, CONNECT_E_NOCONNECTION}});

  ASSERT_EQ(first->application.Trace("after"), S_OK);
  ASSERT_TRUE(first->WaitFor(1));
  second->Pump(200);
  EXPECT_EQ(first->heard, std::vector<Heard>{Trace("after")});
  EXPECT_TRUE(second->heard.empty()) << "an unsubscribed client still hears events";
}

TEST_F(ClientTest, SendAlertEventOnlyValidatesItsType) {
  auto client = Attach();
  client->Subscribe();
  EXPECT_EQ(client->application.SendAlertEvent(static_cast<eAlertType>(4), 0, 0),
            automation::DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Invalid alert type");
  EXPECT_EQ(client->application.SendAlertEvent(kMicBiasChargeAlert, 0, 1), S_OK);
  // Events from one server reach a client in order: once the trace arrives, an alert
  // sent before it would have arrived too.
  ASSERT_EQ(client->application.Trace("marker"), S_OK);
  ASSERT_TRUE(client->WaitFor(1));
  client->Pump(100);
  EXPECT_EQ(client->heard, std::vector<Heard>{Trace("marker")});
}

TEST_F(ClientTest, AClientThatEndsWithoutUnsubscribingDoesNotStopDelivery) {
  auto client = Attach();
  const std::string file = sandbox_->dir() + "/watch.out";
  const pid_t watcher = StartWatch(file);
  EXPECT_EQ(client->Subscribe(), 2u) << "the watcher subscribed first";
  ::kill(watcher, SIGKILL);
  ASSERT_TRUE(integration::BusSandbox::WaitForExit(watcher, std::chrono::seconds(5)));
  client->Pump(100);

  ASSERT_EQ(client->application.Trace("still here"), S_OK);
  ASSERT_TRUE(client->WaitFor(1));
  EXPECT_EQ(client->heard, std::vector<Heard>{Trace("still here")});
}

TEST_F(ClientTest, LettingGoOfAnEndedEnginesObjectsStartsNoEngine) {
  auto client = Attach();
  client->Subscribe();
  const pid_t engine = sandbox_->OwnerPid();
  ASSERT_NE(engine, 0);
  ::kill(engine, SIGKILL);
  ASSERT_TRUE(integration::BusSandbox::WaitForExit(engine, std::chrono::seconds(5)));
  for (int i = 0; i < 500 && sandbox_->OwnerPid() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(sandbox_->OwnerPid(), 0);
  // Unadvise, then a Release for every object: each would be an activation.
  client.reset();
  // A new engine with no client would give its name up again after 500 ms: look often.
  for (int i = 0; i < 150; ++i) {
    ASSERT_EQ(sandbox_->OwnerPid(), 0) << "an engine was started";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class DriverWatchTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    sandbox_->InstallBoard();
    sandbox_->StartSimulator();
  }
};

TEST_F(DriverWatchTest, OneTerminatedPerDriverLossAndReturn) {
  auto client = Attach();
  int32_t present = 0;
  ASSERT_EQ(client->application.get_DriverPresent(&present), S_OK);
  ASSERT_NE(present, 0) << "the simulated driver does not answer";
  // Without the driver the rear speakers' socket reads empty and is reported
  // so; with every socket empty, the driver's events are all there is. The
  // first ticks report the empty sockets before the subscription.
  ASSERT_EQ(sandbox_->SimCtl({"unplug", "0"}).exitCode, 0);
  client->Pump(1000);
  client->Subscribe();
  const std::string file = sandbox_->dir() + "/watch.out";
  const pid_t watcher = StartWatch(file, {"--count", "2", "--timeout", "30"});

  ASSERT_EQ(sandbox_->SimCtl({"stop"}).exitCode, 0);
  ASSERT_TRUE(client->WaitFor(1, 10000)) << "no Terminated after the driver stopped";
  // Several more polling ticks pass without a second event.
  client->Pump(1200);
  EXPECT_EQ(client->heard, std::vector<Heard>{Terminated(kDriverTerminated)});

  ASSERT_EQ(sandbox_->SimCtl({"resume"}).exitCode, 0);
  ASSERT_TRUE(client->WaitFor(2, 10000)) << "no Terminated after the driver returned";
  client->Pump(1200);
  EXPECT_EQ(client->heard,
            (std::vector<Heard>{Terminated(kDriverTerminated), Terminated(kDriverRestarted)}));

  ASSERT_TRUE(integration::BusSandbox::WaitForExit(watcher, std::chrono::seconds(10)));
  const std::string printed = integration::BusSandbox::ReadFile(file);
  const size_t lost = printed.find("Terminated eReason=1 (kDriverTerminated)\n");
  const size_t back = printed.find("Terminated eReason=2 (kDriverRestarted)\n");
  EXPECT_NE(lost, std::string::npos) << printed;
  EXPECT_NE(back, std::string::npos) << printed;
  EXPECT_LT(lost, back) << printed;
}

}  // namespace
}  // namespace vexosrv::client_test
