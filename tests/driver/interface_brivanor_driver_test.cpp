/*
 * Tests how the channel sends requests and takes back answers. It is driven through an in-process
 * backend handed to the constructor, through a SEQPACKET socket answered by a test thread, and
 * through a character device node. SendRequest returns an errno-style status from the open or the
 * request step, while SendRequestGuarded returns kErrorOpenFailed, kErrorRequestFailed or the
 * stored discovery error. Whatever the route, a failed request leaves the caller's output buffer
 * unchanged and reports 0 bytes, and a successful one never reports more bytes than the buffer
 * holds. The socket device is reopened for each request, so a device recreated at the same path is
 * reached again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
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

// An in-process device answering every request with a programmed status and
// answer; on failure it scribbles over the output as a careless driver might.
class FakeDevice : public DeviceBackend {
 public:
  // Records the code, input and output capacity for the test to inspect. On a nonzero status it
  // fills the output with 0xEE, so a test can show that the channel kept that garbage away from
  // the caller.
  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
               uint32_t* bytesReturned) override {
    lastCode = code;
    lastInput.assign(in.begin(), in.end());
    lastCapacity = out.size();
    if (status != 0) {
      std::fill(out.begin(), out.end(), 0xEE);
      if (bytesReturned) *bytesReturned = 0;
      return status;
    }
    // Copies at most the output capacity. The reported count is the copied length unless
    // claimedBytes overrides it.
    const size_t n = std::min(answer.size(), out.size());
    std::copy_n(answer.begin(), n, out.begin());
    if (bytesReturned) *bytesReturned = claimedBytes.value_or(static_cast<uint32_t>(n));
    return 0;
  }

  int status = 0;
  Bytes answer;
  // When set, this count is reported no matter how many bytes were copied, to imitate a device
  // that overstates its answer.
  std::optional<uint32_t> claimedBytes;
  uint32_t lastCode = 0;
  Bytes lastInput;
  size_t lastCapacity = 0;
};

// One 12-byte buffer serves as both input and output. The answer's bytes 4 and 5 (0x50, 0x0F) are
// parsed as the value 0x0F50.
TEST(InProcessChannel, ReadingRegister26SendsCodecRegisterByteAndFlags) {
  auto device = std::make_shared<FakeDevice>();
  device->answer = {0x00, 0x00, 0x13, 0x80, 0x50, 0x0F, 0, 0, 0, 0, 0, 0};
  Channel channel(device);
  EXPECT_EQ(channel.LastError(), 0);
  // A channel built on a backend still reports a non-empty device path.
  EXPECT_NE(channel.DevicePath(), "");

  PagedRegisterBytes buffer = BuildReadPagedRegister(0, 0, 0x26);
  uint32_t returned = 0;
  ASSERT_EQ(channel.SendRequest(IOCTL_READ_PAGED_REGISTER, buffer, buffer, &returned), 0);
  EXPECT_EQ(device->lastCode, IOCTL_READ_PAGED_REGISTER);
  EXPECT_EQ(device->lastInput, (Bytes{0x00, 0x00, 0x13, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(device->lastCapacity, 12u);
  EXPECT_EQ(returned, 12u);
  EXPECT_EQ(ParsePagedRegister(buffer)->value, 0x0F50);
}

// A status of 0x0400 (1024) is what IsDocked treats as docked.
TEST(InProcessChannel, BiosAnswer0400MeansDocked) {
  auto device = std::make_shared<FakeDevice>();
  BiosDataBlock answer;
  answer.status = 0x0400;
  const BiosDataBytes encoded = EncodeBiosData(answer);
  device->answer.assign(encoded.begin(), encoded.end());
  Channel channel(device);
  BiosDataBytes buffer = BuildBiosDataRequest();
  ASSERT_EQ(channel.SendRequest(GET_BIOS_DATA, buffer, buffer), 0);
  const auto parsed = ParseBiosData(buffer);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(IsDocked(parsed->status));
  EXPECT_EQ(parsed->status, 1024);
}

// A failed read leaves the caller's buffer as before: a BIOS read that fails
// stays all zeros, so the dock reads as absent.
TEST(InProcessChannel, FailedRequestLeavesOutputUntouched) {
  auto device = std::make_shared<FakeDevice>();
  device->status = EIO;
  Channel channel(device);
  Bytes out(14, 0);
  uint32_t returned = 99;
  // The device scribbles 0xEE over its output, but the caller's zeros survive and the count drops
  // from 99 to 0.
  EXPECT_EQ(channel.SendRequest(GET_BIOS_DATA, out, out, &returned), EIO);
  EXPECT_EQ(out, Bytes(14, 0));
  EXPECT_EQ(returned, 0u);
}

TEST(InProcessChannel, ByteCountNeverExceedsTheOutputBuffer) {
  auto device = std::make_shared<FakeDevice>();
  device->answer = {1, 2, 3, 4};
  // The device claims 4000 bytes, but the count is capped at the 4-byte output buffer.
  device->claimedBytes = 4000;
  Channel channel(device);
  Bytes out(4);
  uint32_t returned = 0;
  ASSERT_EQ(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, {}, out, &returned), 0);
  EXPECT_EQ(returned, 4u);
}

// A null device makes the open fail with ENOENT. The guarded form turns each failure into the code
// for the step that failed.
TEST(InProcessChannel, PlainAndGuardedFormsReportTheFailedStep) {
  struct Case {
    const char* what;
    std::shared_ptr<FakeDevice> device;  // null: the open fails
    int deviceStatus;
    int plain;
    int guarded;
  };
  const Case cases[] = {
      {"success", std::make_shared<FakeDevice>(), 0, 0, 0},
      {"request fails", std::make_shared<FakeDevice>(), EIO, EIO, Channel::kErrorRequestFailed},
      {"request rejected", std::make_shared<FakeDevice>(), EINVAL, EINVAL, Channel::kErrorRequestFailed},
      {"open fails", nullptr, 0, ENOENT, Channel::kErrorOpenFailed},
  };
  for (const Case& c : cases) {
    if (c.device) c.device->status = c.deviceStatus;
    Channel channel(c.device);
    uint8_t out[4] = {};
    EXPECT_EQ(channel.SendRequest(IOCTL_NUM_EQ_BANDS, out, 4, out, 4, nullptr), c.plain) << c.what;
    EXPECT_EQ(channel.SendRequestGuarded(IOCTL_NUM_EQ_BANDS, out, 4, out, 4, nullptr), c.guarded)
        << c.what;
    EXPECT_EQ(channel.LastError(), 0) << c.what << ": requests never change the last error";
  }
}

// A null pointer with a nonzero length is rejected with EINVAL before the device is called, so
// lastCode stays 0.
TEST(InProcessChannel, NullBufferWithLengthIsRejected) {
  auto device = std::make_shared<FakeDevice>();
  Channel channel(device);
  uint8_t out[4] = {};
  EXPECT_EQ(channel.SendRequest(IOCTL_NUM_EQ_BANDS, nullptr, 4, out, 4, nullptr), EINVAL);
  EXPECT_EQ(channel.SendRequest(IOCTL_NUM_EQ_BANDS, out, 4, nullptr, 4, nullptr), EINVAL);
  EXPECT_EQ(channel.SendRequestGuarded(IOCTL_NUM_EQ_BANDS, nullptr, 4, out, 4, nullptr),
            Channel::kErrorRequestFailed);
  EXPECT_EQ(device->lastCode, 0u) << "nothing reached the device";
}

// Discovery found no acceptable device, so the guarded form returns the stored -9. The plain form
// still tries the empty path and fails to open it with ENOENT.
TEST(GuardedForm, ReturnsLastDiscoveryErrorWithoutTouchingTheDevice) {
  testing::TempDeviceDirectory dir;
  dir.AddDevice("codec0", "Acme Audio Corp.");  // skipped: -9
  Channel channel(Channel::DeviceDirectory{dir.path()});
  ASSERT_EQ(channel.LastError(), -9);
  uint8_t out[4] = {};
  EXPECT_EQ(channel.SendRequestGuarded(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr), -9);
  EXPECT_EQ(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr), ENOENT);
}

// --- through a real socket ---------------------------------------------------

Bytes Reply(uint32_t magic, int32_t status, uint32_t claimed, const Bytes& payload) {
  // A reply frame is a 12-byte header (magic, status, claimed byte count, each stored with
  // StoreU32) followed by the payload. Casting status to unsigned keeps the bit pattern, so
  // negative statuses can be encoded.
  Bytes message(12);
  StoreU32(message, 0, magic);
  StoreU32(message, 4, static_cast<uint32_t>(status));
  StoreU32(message, 8, claimed);
  message.insert(message.end(), payload.begin(), payload.end());
  return message;
}

class SocketChannel : public ::testing::Test {
 protected:
  // The listening socket and its .info file must exist before the channel is constructed, because
  // discovery runs in the constructor.
  void Serve(testing::FakeSocketServer::Responder responder) {
    const int fd = dir_.AddSocket("codec0", /*listen=*/true);
    dir_.WriteFile("codec0.info", "manufacturer=Brivanor Semiconductor Inc.\n");
    server_ = std::make_unique<testing::FakeSocketServer>(fd, std::move(responder));
    channel_ = std::make_unique<Channel>(Channel::DeviceDirectory{dir_.path()});
    ASSERT_EQ(channel_->DevicePath(), dir_.DevicePath("codec0"));
  }

  testing::TempDeviceDirectory dir_;
  std::unique_ptr<testing::FakeSocketServer> server_;
  std::unique_ptr<Channel> channel_;
};

TEST_F(SocketChannel, RequestMessageCarriesCodeLengthsAndInput) {
  Serve([](const Bytes& request) -> std::optional<Bytes> {
    // Echoes the input that follows the 16-byte request header.
    Bytes answer(request.begin() + 16, request.end());
    answer[4] = 0x34;  // value read back
    return Reply(kFrameMagic, 0, 12, answer);
  });
  // Builds a write of 0x1234 to register 0x26 on codec 1.
  PagedRegisterBytes buffer = BuildWritePagedRegister(1, 0, 0x26, 0x1234, false);
  uint32_t returned = 0;
  ASSERT_EQ(channel_->SendRequest(IOCTL_WRITE_PAGED_REGISTER, buffer, buffer, &returned), 0);
  EXPECT_EQ(returned, 12u);
  EXPECT_EQ(ParsePagedRegister(buffer)->value, 0x1234);

  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The request is a 16-byte header of four little-endian 32-bit fields (magic, code, input
  // length, output capacity), followed by the 12 input bytes unchanged.
  const Bytes expected = {0x32, 0x52, 0x44, 0x4B,  // magic
                          0x14, 0x24, 0x2F, 0x00,  // code
                          12,   0,    0,    0,     // input length
                          12,   0,    0,    0,     // output capacity
                          0x02, 0x00, 0x13, 0x80, 0x34, 0x12, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(requests[0], expected) << "writing codec 1 sends codec address 2";
}

// One reply scenario. `status` and `returned` are what SendRequest must report.
struct ReplyCase {
  const char* what;
  std::optional<Bytes> reply;  // nothing: close without answering
  int status;
  uint32_t returned;
  Bytes out;  // the caller's 4-byte buffer afterwards (it starts as AA AA AA AA)
};

class SocketReplies : public SocketChannel, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SocketReplies, ChannelTakesOnlyWhatAWellFormedReplyCarries) {
  const ReplyCase& c = GetParam();
  // The responder ignores the request and sends the case's fixed reply, or closes when there is
  // none.
  Serve([&](const Bytes&) { return c.reply; });
  Bytes out(4, 0xAA);
  uint32_t returned = 1234;
  EXPECT_EQ(channel_->SendRequest(IOCTL_GET_DRIVER_VERSION, Bytes(4, 0), out, &returned), c.status);
  EXPECT_EQ(returned, c.returned);
  EXPECT_EQ(out, c.out);
  // The server accepts one connection per request, so this second request gets the same reply.
  EXPECT_EQ(channel_->SendRequestGuarded(IOCTL_GET_DRIVER_VERSION, Bytes(4, 0), out, &returned),
            c.status == 0 ? 0 : Channel::kErrorRequestFailed);
}

const Bytes kUntouched(4, 0xAA);

// Output is copied only when the magic matches, the status is zero, and the claimed count equals
// the payload length and fits the 4-byte buffer. A positive device status is passed through, while
// every malformed reply, including a negative status, becomes EIO.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketReplies,
    ::testing::Values(
        ReplyCase{"well formed", Reply(kFrameMagic, 0, 4, {1, 2, 3, 4}), 0, 4, {1, 2, 3, 4}},
        ReplyCase{"fewer bytes than capacity", Reply(kFrameMagic, 0, 2, {7, 8}), 0, 2,
                  {7, 8, 0xAA, 0xAA}},
        ReplyCase{"device error status", Reply(kFrameMagic, EINVAL, 0, {}), EINVAL, 0, kUntouched},
        ReplyCase{"error status with stray output", Reply(kFrameMagic, EIO, 2, {1, 2}), EIO, 0,
                  kUntouched},
        ReplyCase{"shorter than a header", Bytes{0x32, 0x52, 0x44, 0x4B, 0, 0}, EIO, 0, kUntouched},
        ReplyCase{"claims more than it carries", Reply(kFrameMagic, 0, 4, {1, 2}), EIO, 0,
                  kUntouched},
        ReplyCase{"carries more than it claims", Reply(kFrameMagic, 0, 2, {1, 2, 3, 4}), EIO, 0,
                  kUntouched},
        ReplyCase{"more than the output capacity", Reply(kFrameMagic, 0, 8, Bytes(8, 5)), EIO, 0,
                  kUntouched},
        ReplyCase{"far larger than any reply", Reply(kFrameMagic, 0, 100000, Bytes(100000, 5)),
                  EIO, 0, kUntouched},
        ReplyCase{"bad magic", Reply(0x4B445231, 0, 4, {1, 2, 3, 4}), EIO, 0, kUntouched},
        ReplyCase{"negative status", Reply(kFrameMagic, -5, 0, {}), EIO, 0, kUntouched},
        ReplyCase{"closed without answering", std::nullopt, EIO, 0, kUntouched}));

// The socket file exists but nobody listens, so the connect at the open step is refused.
TEST(SocketOpen, DeviceNobodyServesFailsAtTheOpenStep) {
  testing::TempDeviceDirectory dir;
  dir.AddSocket("codec0", /*listen=*/false);  // bound, not listening
  Channel channel(Channel::DeviceDirectory{dir.path()});
  ASSERT_EQ(channel.DevicePath(), dir.DevicePath("codec0"));
  uint8_t out[4] = {};
  EXPECT_EQ(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr), ECONNREFUSED);
  EXPECT_EQ(channel.SendRequestGuarded(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr),
            Channel::kErrorOpenFailed);
}

// The device is never held open: a device that comes back at the same path is
// reached by the next request.
TEST(SocketOpen, DeviceThatReturnsIsReachedAgain) {
  // The channel is built while the first socket is listening, and it keeps only the path.
  testing::TempDeviceDirectory dir;
  const int first = dir.AddSocket("codec0", /*listen=*/true);
  Channel channel(Channel::DeviceDirectory{dir.path()});
  uint8_t out[4] = {};
  {
    testing::FakeSocketServer server(first, [](const Bytes&) {
      return std::optional(Reply(kFrameMagic, 0, 4, {1, 0, 0, 0}));
    });
    EXPECT_EQ(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr), 0);
  }
  ::close(first);  // the device goes away (the test directory closes it again: harmless)
  // With the first socket closed, the request fails, showing the channel held no connection from
  // before.
  EXPECT_NE(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr), 0);
  ::unlink(dir.DevicePath("codec0").c_str());
  // The stale socket file is removed first, so a new socket can be created at the same path.
  const int second = dir.AddSocket("codec0", /*listen=*/true);
  testing::FakeSocketServer server(second, [](const Bytes&) {
    return std::optional(Reply(kFrameMagic, 0, 4, {2, 0, 0, 0}));
  });
  EXPECT_EQ(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr), 0);
  // A 2 here proves that the second server answered.
  EXPECT_EQ(out[0], 2);
}

// A character device stands for a kernel driver: it is opened for ioctl only and
// its errors come back from the request step. The null device answers every
// ioctl with ENOTTY.
TEST(CharacterDevice, OpensForIoctlAndReportsTheDriversError) {
  testing::TempDeviceDirectory dir;
  // Creating a character node (1,3) usually needs privileges, so the test skips when mknod fails.
  if (::mknod(dir.DevicePath("codec0").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot create a device node here";
  }
  dir.WriteFile("codec0.info", "manufacturer=Brivanor Semiconductor Inc.\n");
  Channel channel(Channel::DeviceDirectory{dir.path()});
  ASSERT_EQ(channel.DevicePath(), dir.DevicePath("codec0"));
  uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  // The ioctl failure is returned from the request step, and the caller's 0xAA bytes stay as they
  // were.
  EXPECT_EQ(channel.SendRequest(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr), ENOTTY);
  EXPECT_EQ(channel.SendRequestGuarded(IOCTL_GET_DRIVER_VERSION, out, 4, out, 4, nullptr),
            Channel::kErrorRequestFailed);
  EXPECT_EQ(out[0], 0xAA);
}

}  // namespace
}  // namespace driver
