// The driver fails under a running server: the simulator is stopped (SIGSTOP, it
// no longer reads) or killed in the middle of a burst of calls. The server keeps
// answering every client, and subscribers hear of the loss and the return once.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "tests/integration/faults/fault_fixture.h"

namespace integration::faults {
namespace {

using namespace std::chrono_literals;

class DriverFaultTest : public FaultTest {
 protected:
  // The first codec's object, handed to `client`.
  QString FirstCodec(BusClient& client) {
    const QString codecs = PathOf(client.Call(kApplication, "IApplication", "get_Codecs"));
    return PathOf(client.Call(codecs, "ICodecs", "Item", {0}));
  }
  static MemberReply ReadRegister(BusClient& client, const QString& codec) {
    return client.Call(codec, "ICodec", "get_Register", {Short(0x6E), Short(7), Short(7)}, kAnswerMs);
  }
};

// Lets a stopped process go on however the test ends, so the sandbox can end it.
struct ResumeAtEnd {
  pid_t pid;
  ~ResumeAtEnd() { ::kill(pid, SIGCONT); }
};

TEST_F(DriverFaultTest, StoppedDriverHoldsUpNobodyAndIsReportedOnce) {
  const pid_t driver = StartDriver();
  auto client = AttachAndListen();
  ASSERT_EQ(client->Call(kApplication, "IApplication", "put_PollingPeriod", {100}).status, 0);
  const QString codec = FirstCodec(*client);
  ASSERT_EQ(ReadRegister(*client, codec).status, 0);

  ASSERT_EQ(::kill(driver, SIGSTOP), 0);
  const ResumeAtEnd resume{driver};
  // A member that needs the driver is answered as without a driver; members that
  // need none are answered as always, tick after tick.
  const MemberReply read = ReadRegister(*client, codec);
  EXPECT_TRUE(read.error.isEmpty()) << "no answer while the driver is stopped: " << read.errorMessage.toStdString();
  for (int i = 0; i < 10; ++i) {
    const MemberReply period = client->Call(kApplication, "IApplication", "get_PollingPeriod", {}, kAnswerMs);
    ASSERT_TRUE(period.error.isEmpty()) << "no answer while the driver is stopped: "
                                        << period.errorMessage.toStdString();
    EXPECT_EQ(period.outs.value(0).toInt(), 100);
    BusClient::Pump(100ms);
  }
  ASSERT_TRUE(client->WaitForEvents(1, 5s)) << "no Terminated after the driver stopped";
  BusClient::Pump(1s);
  EXPECT_EQ(Terminations(*client), std::vector<int32_t>{kDriverTerminated});

  ASSERT_EQ(::kill(driver, SIGCONT), 0);
  ASSERT_TRUE(client->WaitForEvents(2, 5s)) << "no Terminated after the driver went on";
  EXPECT_EQ(Terminations(*client), (std::vector<int32_t>{kDriverTerminated, kDriverRestarted}));
  const MemberReply again = ReadRegister(*client, codec);
  EXPECT_EQ(again.status, 0) << again.description.toStdString();
}

TEST_F(DriverFaultTest, DriverKilledInTheMiddleOfABurstLeavesNoCallUnanswered) {
  const pid_t driver = StartDriver();
  auto client = AttachAndListen();
  const pid_t server = ServerPid();
  const QString codec = FirstCodec(*client);

  constexpr int kCalls = 400;
  std::atomic<int> answered{0};
  std::atomic<int> failed{0};
  std::vector<std::string> unanswered;  // read once the burst is over
  std::thread burst([&] {
    BusClient caller(sandbox_->busAddress());
    for (int i = 0; i < kCalls; ++i) {
      const MemberReply r = ReadRegister(caller, codec);
      if (r.error.isEmpty()) {
        ++answered;
      } else {
        unanswered.push_back((r.error + ": " + r.errorMessage).toStdString());
        ++failed;
      }
    }
  });
  while (answered < 50 && failed == 0) std::this_thread::sleep_for(1ms);
  ::kill(driver, SIGKILL);
  burst.join();
  EXPECT_EQ(answered, kCalls);
  EXPECT_TRUE(unanswered.empty()) << unanswered.front();

  ASSERT_TRUE(client->WaitForEvents(1, 5s)) << "no Terminated after the driver died";
  BusClient::Pump(1s);
  EXPECT_EQ(Terminations(*client), std::vector<int32_t>{kDriverTerminated});
  EXPECT_EQ(ServerPid(), server);

  RestartDriver();
  ASSERT_TRUE(client->WaitForEvents(2, 10s)) << "no Terminated after the driver came back";
  EXPECT_EQ(Terminations(*client), (std::vector<int32_t>{kDriverTerminated, kDriverRestarted}));
  EXPECT_EQ(ReadRegister(*client, codec).status, 0);
}

}  // namespace
}  // namespace integration::faults
