// A device that stops reading (a driver that hangs, a simulator stopped with
// SIGSTOP) must not hold its caller: every request ends after a bounded wait.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <vector>

#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"
#include "driver/socket_framing.h"
#include "tests/driver/fake_socket_server.h"
#include "tests/driver/temp_device_directory.h"

namespace driver {
namespace {

using Bytes = std::vector<uint8_t>;
using Channel = CInterfaceBrivanorDriver;

struct Outcome {
  int plain = 0;
  int guarded = 0;
};

// Sends one request, plain and guarded. A channel that waits for ever would hang
// the test: after ten seconds (forty times the
// channel's longest wait) the device's listening socket goes away (its
// descriptor now names /dev/null), which ends any wait, and the test fails instead.
Outcome RequestTwice(Channel& channel, int listeningFd, uint8_t tag) {
  auto request = std::async(std::launch::async, [&channel, tag] {
    Bytes out(4, 0xAA);
    const Bytes in{tag, 0, 0, 0};
    Outcome outcome;
    outcome.plain = channel.SendRequest(IOCTL_GET_DRIVER_VERSION, in, out);
    outcome.guarded = channel.SendRequestGuarded(IOCTL_GET_DRIVER_VERSION, in, out);
    return outcome;
  });
  if (request.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the request is still waiting for a device that does not read";
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::dup2(null, listeningFd);
    ::close(null);
  }
  return request.get();
}

// A device socket whose server never accepts: connections wait in its queue, as
// they do at a stopped simulator. Returns the listening socket.
int ListenWithoutAccepting(testing::TempDeviceDirectory& dir, int backlog) {
  const int fd = dir.AddSocket("codec0");
  EXPECT_EQ(::listen(fd, backlog), 0);
  dir.WriteFile("codec0.info", "manufacturer=Brivanor Semiconductor Inc.\n");
  return fd;
}

TEST(SilentDevice, RequestsEndWithoutAnAnswerAtEachStep) {
  struct Case {
    const char* what;
    int backlog;
    int guarded;  // which step failed
  };
  // With a queue of 0 the first connection fills it and the next connect waits.
  const Case cases[] = {
      {"the request is taken but never answered", 16, Channel::kErrorRequestFailed},
      {"the connection is never taken", 0, Channel::kErrorOpenFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDeviceDirectory dir;
    const int fd = ListenWithoutAccepting(dir, c.backlog);
    Channel channel(Channel::DeviceDirectory{dir.path()});
    ASSERT_EQ(channel.DevicePath(), dir.DevicePath("codec0"));
    if (c.backlog == 0) {
      EXPECT_EQ(RequestTwice(channel, fd, 1).plain, ETIMEDOUT);  // fills the queue
    }
    const Outcome outcome = RequestTwice(channel, fd, 2);
    EXPECT_EQ(outcome.plain, ETIMEDOUT);
    EXPECT_EQ(outcome.guarded, c.guarded);
    EXPECT_FALSE(channel.Answering());
  }
}

// The device resumes and finds the abandoned request in its queue: the answer to
// it goes nowhere, and the next request gets its own answer.
TEST(SilentDevice, ResumedDeviceAnswersTheNextRequestWithItsOwnAnswer) {
  testing::TempDeviceDirectory dir;
  const int fd = ListenWithoutAccepting(dir, 16);
  Channel channel(Channel::DeviceDirectory{dir.path()});
  EXPECT_EQ(RequestTwice(channel, fd, 1).plain, ETIMEDOUT);
  ASSERT_FALSE(channel.Answering());

  // Answers each request with the tag its input carries.
  testing::FakeSocketServer server(fd, [](const Bytes& request) -> std::optional<Bytes> {
    if (request.size() < kRequestHeaderSize + 4) return std::nullopt;
    return EncodeFrameReply(0, Bytes{request[kRequestHeaderSize], 0, 0, 0});
  });
  Bytes out(4, 0xAA);
  ASSERT_EQ(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, Bytes{7, 0, 0, 0}, out), 0);
  EXPECT_EQ(out[0], 7);
  EXPECT_TRUE(channel.Answering());
}

}  // namespace
}  // namespace driver
