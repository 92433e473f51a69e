// The kdrv22a-sim program end to end: it serves a device that the driver
// channel discovers in the device directory, answers over the socket, obeys
// its control socket, and writes a board's installation data.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"
#include "driver/socket_framing.h"
#include "settings/settings_tree.h"
#include "simulator/codec_ids.h"
#include "simulator/device_server.h"
#include "tests/simulator/codec_client.h"
#include "tests/support/temp_dir.h"

// Declared for posix_spawn, so the daemon inherits this process's environment.
extern char** environ;

namespace kdrv22a_sim::testing {
namespace {

namespace fs = std::filesystem;

// Each test spawns its own daemon with the default board, a fixed seed and a fresh temporary
// device directory.
class Daemon : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = root.path() / "dev";
    std::string board = BoardPath("default");
    std::vector<std::string> argv = {KDRV22A_SIM_BINARY, "serve", "--board", board, "--dir", dir.string(),
                                     "--seed", "5"};
    std::vector<char*> raw;
    // The pointers refer into `argv`'s strings, which outlive the spawn because both live until
    // SetUp returns.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), environ), 0);
    // Polls up to 200 × 20 ms (4 s) for both the device info file and the control socket. Only the
    // info file is asserted afterwards.
    for (int i = 0; i < 200 && !(fs::exists(dir / "kdrv22a0.info") && fs::exists(Control())); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(dir / "kdrv22a0.info"));
  }
  void TearDown() override {
    if (pid > 0) {
      // SIGTERM must lead to a clean exit with status 0.
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  // The control socket sits beside the device directory, e.g. …/dev.ctl.
  fs::path Control() const { return fs::path(dir.string() + ".ctl"); }
  bool Ctl(const std::string& command, std::string* answer = nullptr) {
    std::string text;
    bool ok = SendControlCommand(Control(), command, &text);
    if (answer) *answer = text;
    return ok;
  }
  // A raw connection to the device socket.
  int Connect() {
    // SOCK_SEQPACKET keeps message boundaries, so one recv returns one whole reply.
    int s = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (dir / "kdrv22a0").c_str());
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return s;
  }
  // One raw framed exchange; returns the reply bytes.
  std::vector<uint8_t> Exchange(const std::vector<uint8_t>& message) {
    int s = Connect();
    send(s, message.data(), message.size(), 0);
    // Generously sized for any reply. It is cut to the received length, or to empty if recv failed
    // or saw the connection close.
    std::vector<uint8_t> reply(70000);
    ssize_t got = recv(s, reply.data(), reply.size(), 0);
    close(s);
    reply.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return reply;
  }

  test_support::TempDir root{"kdrv22a-sim-test."};
  fs::path dir;
  pid_t pid = -1;
};

TEST_F(Daemon, ChannelDiscoversTheDeviceAndTalksToIt) {
  struct stat st;
  ASSERT_EQ(stat((dir / "kdrv22a0").c_str(), &st), 0);
  // The device socket must be owner-only, and so must its directory.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The channel finds kdrv22a0 by scanning the given directory.
  driver::CInterfaceBrivanorDriver channel(driver::CInterfaceBrivanorDriver::DeviceDirectory{dir.string()});
  ASSERT_EQ(channel.LastError(), 0);
  EXPECT_EQ(channel.DevicePath(), (dir / "kdrv22a0").string());
  uint8_t in[4] = {}, out[4] = {};
  ASSERT_EQ(channel.SendRequest(driver::IOCTL_GET_DRIVER_VERSION, in, 4, out, 4, nullptr), 0);
  EXPECT_EQ(driver::LoadU32(out, 0), 4012u);

  ASSERT_TRUE(Ctl("stop"));
  // A stopped driver answers requests with EIO until it is resumed.
  EXPECT_EQ(channel.SendRequest(driver::IOCTL_GET_DRIVER_VERSION, in, 4, out, 4, nullptr), EIO);
  ASSERT_TRUE(Ctl("resume"));
  EXPECT_EQ(channel.SendRequest(driver::IOCTL_GET_DRIVER_VERSION, in, 4, out, 4, nullptr), 0);
}

TEST_F(Daemon, HeadphoneMeasuresThroughTheSocketOnlyWithDrive) {
  std::string answer;
  ASSERT_TRUE(Ctl("plug front-green headphone", &answer)) << answer;
  EXPECT_FALSE(Ctl("plug front-green kazoo"));
  EXPECT_FALSE(Ctl("plug nowhere mic"));
  // Same sequence as in process, but each register access crosses the socket.
  struct SocketDevice : driver::DeviceBackend {
    driver::CInterfaceBrivanorDriver* channel;
    int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out, uint32_t* n) override {
      return channel->SendRequest(code, in, out, n);
    }
  };
  driver::CInterfaceBrivanorDriver channel(driver::CInterfaceBrivanorDriver::DeviceDirectory{dir.string()});
  auto forward = std::make_shared<SocketDevice>();
  forward->channel = &channel;
  driver::CInterfaceBrivanorDriver viaSocket(forward);
  // CodecClient wants a SimulatedDevice; drive the registers by hand instead.
  auto rw = [&](bool write, uint16_t reg, uint16_t value) {
    // Here the page is reg >> 8 without the 3-bit mask, which is the same for these page-0 and
    // page-1 registers.
    auto in = write ? driver::BuildWritePagedRegister(0, static_cast<uint8_t>(reg >> 8), reg & 0xFF, value, false)
                    : driver::BuildReadPagedRegister(0, static_cast<uint8_t>(reg >> 8), reg & 0xFF);
    driver::PagedRegisterBytes out{};
    EXPECT_EQ(viaSocket.SendRequest(write ? driver::IOCTL_WRITE_PAGED_REGISTER : driver::IOCTL_READ_PAGED_REGISTER,
                                    in, out),
              0);
    return driver::ParsePagedRegister(out)->value;
  };
  // Selects the pin, sets bit 4 of 0x168, starts with bit 12 of 0x24 and polls with no limit until
  // it clears. It returns the raw details word.
  auto measure = [&] {
    rw(true, 0x166, 2);  // pins 39/41, tip
    rw(true, 0x168, 0x10);
    rw(true, 0x24, 0x1000);
    while (rw(false, 0x24, 0) & 0x1000) {
    }
    return static_cast<int32_t>(rw(false, 0x16A, 0));
  };
  // The unlock is written before 0x68 on each pass. Only drive 2 must yield a headphone-like
  // 100..500 Ω, while drive 0 must decode as invalid.
  for (int drive : {0, 2}) {
    rw(true, 0x70, kVendorUnlockValue);
    rw(true, 0x68, static_cast<uint16_t>(drive));
    int32_t ohms = DecodeImpedance(static_cast<uint16_t>(measure()));
    if (drive == 2) {
      EXPECT_GE(ohms, 100);
      EXPECT_LE(ohms, 500);
    } else {
      EXPECT_EQ(ohms, -1);
    }
  }
  ASSERT_TRUE(Ctl("log 5", &answer));
  // The daemon's log records the socket reads, including the details register.
  EXPECT_NE(answer.find("read c0 0x16A"), std::string::npos) << answer;
}

TEST_F(Daemon, MalformedFramesAreAnsweredWithEinval) {
  auto bad = driver::EncodeFrameRequest(driver::IOCTL_GET_DRIVER_VERSION, std::vector<uint8_t>(4), 4);
  // Dropping the last byte makes the input shorter than its length field claims.
  bad.pop_back();  // input shorter than its length field
  auto reply = driver::ParseFrameReply(Exchange(bad), 4);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, EINVAL);
  // A request code the server does not handle gets EINVAL with no output.
  auto unknown = driver::EncodeFrameRequest(0x2F2F00, {}, 4);
  reply = driver::ParseFrameReply(Exchange(unknown), 4);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, EINVAL);
  EXPECT_TRUE(reply->output.empty());
}

// The server serves one connection at a time: a client that connects and says
// nothing holds it only until its wait for the request ends, then is let go.
TEST_F(Daemon, AClientThatSaysNothingIsLetGoAfterTheWait) {
  // Connects first and sends nothing, so the real request below must wait behind it.
  const int silent = Connect();
  const auto start = std::chrono::steady_clock::now();
  const auto reply = driver::ParseFrameReply(
      Exchange(driver::EncodeFrameRequest(driver::IOCTL_GET_DRIVER_VERSION, std::vector<uint8_t>(4), 4)), 4);
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 0);
  // At least 1.5 s shows the server waited for the silent client. Under 10 s shows it did not wait
  // forever.
  EXPECT_GE(waited, std::chrono::milliseconds(1500)) << "the silent client was not waited for";
  EXPECT_LT(waited, std::chrono::seconds(10));
  char byte = 0;
  // recv returning 0 means the server closed the silent connection.
  EXPECT_EQ(recv(silent, &byte, 1, 0), 0) << "the silent connection was not closed";
  close(silent);
}

TEST_F(Daemon, DumpAndDockControls) {
  std::string answer;
  ASSERT_TRUE(Ctl("dump regs", &answer));
  EXPECT_NE(answer.find("kCodecModel09"), std::string::npos);
  EXPECT_FALSE(Ctl("dock on", &answer));  // the default board has no dock
  EXPECT_TRUE(Ctl("noise 5 0.1"));
  // A noise percent of 500 is refused, while 5 with share 0.1 passes.
  EXPECT_FALSE(Ctl("noise 500"));
}

TEST(Install, WritesJackIdentityAndBoardSections) {
  const test_support::TempDir temp("kdrv22a-install.");
  const fs::path& root = temp.path();
  // The install writes both settings files into the temporary root from the jackmux board.
  std::string cmd = std::string(KDRV22A_SIM_BINARY) + " install --board " + BoardPath("jackmux") +
                    " --machine-db " + (root / "machine.db").string() + " --driver-db " +
                    (root / "driver.db").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // kNever opens only an existing file, so a missing database fails here instead of being created
  // empty.
  settings::SettingsTree machine(root / "machine.db", settings::SettingsTree::Creation::kNever);
  // -999 marks a missing key, a missing value or a value that is not a number.
  auto number = [&](const std::string& key, const std::string& name) -> int32_t {
    auto k = machine.FindKey("Software\\Brivanor\\" + key);
    if (!k) return -999;
    auto v = machine.GetValue(*k, name);
    return v && v->IsNumber() ? v->AsNumber() : -999;
  };
  struct Case {
    const char* key;
    const char* name;
    int32_t value;
  } cases[] = {
      {"JackSense2\\Jack1", "PinIndex", 0},      {"JackSense2\\Jack1", "GPIOSwitch", 0},
      {"JackSense2\\Jack1", "GPIOInverted", 1},  {"JackSense2\\Jack1", "GPIOMux", -1},
      {"JackSense2\\Jack2", "PinIndex", 1},      {"JackSense2\\Jack2", "JackLocation", 1},
      {"JackSense2\\Jack2", "JackColor", 5},     {"JackSense2\\Jack2", "GPIOMux", 0},
      {"JackSense2\\Jack3", "GPIOSwitch", 1},    {"JackSense2\\Jack3", "GPIOMux", 1},
      {"JackSense2\\Jack3", "SupportedDevices", 18},
      {"JackSense2\\Codec1", "GpioMuxIndex", 3}, {"JackSense2", "RegistryVersionNum", 2},
      {"JackSense2\\Jack4", "PinIndex", -999},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.key, c.name), c.value) << c.key << "\\" << c.name;
}

}  // namespace
}  // namespace kdrv22a_sim::testing
