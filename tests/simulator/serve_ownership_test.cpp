// kdrv22a-sim serve as a second user of a device directory meets it: a live
// simulator is left alone, a stale socket is replaced, a bad option changes
// nothing on disk, and a server removes only the files it made itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "simulator/device_server.h"
#include "tests/simulator/codec_client.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace kdrv22a_sim::testing {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

Ran RunSim(const std::vector<std::string>& args) {
  std::string command = KDRV22A_SIM_BINARY;
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  Ran ran;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) ran.output += buffer;
  const int status = pclose(pipe);
  ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

class ServeOwnership : public ::testing::Test {
 protected:
  void TearDown() override {
    for (pid_t pid : servers_) Stop(pid);
  }
  std::vector<std::string> ServeArgs() const {
    return {"serve", "--board", BoardPath("default"), "--dir", dir_.string()};
  }
  // Starts a simulator and waits until its control socket answers.
  pid_t Start() {
    std::vector<std::string> argv = {KDRV22A_SIM_BINARY};
    for (const std::string& a : ServeArgs()) argv.push_back(a);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) return -1;
    servers_.push_back(pid);
    for (int i = 0; i < 250 && !Answers(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return pid;
  }
  static void Stop(pid_t pid) {
    if (pid <= 0 || kill(pid, SIGTERM) != 0) return;
    int status = 0;
    waitpid(pid, &status, 0);
  }
  bool Answers() {
    std::string answer;
    return SendControlCommand(Control(), "jacks", &answer);
  }
  fs::path Device() const { return dir_ / "kdrv22a0"; }
  fs::path Control() const { return fs::path(dir_.string() + ".ctl"); }

  test_support::TempDir root_{"kdrv22a-own."};
  fs::path dir_ = root_.path() / "dev";
  std::vector<pid_t> servers_;
};

TEST_F(ServeOwnership, BadOptionsAreRefusedBeforeAnythingIsMade) {
  const std::vector<std::vector<std::string>> extras = {
      {"--seed", "abc"}, {"--seed", "5x"}, {"--seed", "-1"}, {"--seed", "4294967296"}, {"--seed="},
      {"--bored", "x"},  {"--name", "a/b"}, {"extra-word"},  {"--seed"},
  };
  for (const auto& extra : extras) {
    std::vector<std::string> args = ServeArgs();
    args.insert(args.end(), extra.begin(), extra.end());
    const Ran ran = RunSim(args);
    EXPECT_EQ(ran.exitCode, 2) << extra[0] << ": " << ran.output;
    EXPECT_NE(ran.output.find("--help"), std::string::npos) << ran.output;
    EXPECT_EQ(ran.output.find("stoul"), std::string::npos) << ran.output;
    EXPECT_FALSE(fs::exists(dir_)) << extra[0];
  }
}

TEST_F(ServeOwnership, ALiveSimulatorIsLeftAlone) {
  ASSERT_GT(Start(), 0);
  ASSERT_TRUE(Answers());
  const Ran second = RunSim(ServeArgs());
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("in use by a running kdrv22a-sim"), std::string::npos) << second.output;
  // The first one still owns and serves both sockets.
  EXPECT_TRUE(Answers());
  EXPECT_TRUE(fs::exists(Device()));
  EXPECT_TRUE(fs::exists(dir_ / "kdrv22a0.info"));
}

TEST_F(ServeOwnership, AStaleSocketIsReplaced) {
  fs::create_directory(dir_);
  fs::permissions(dir_, fs::perms::owner_all);
  // A socket nobody listens on any more, as a killed simulator leaves it.
  for (const fs::path& path : {Device(), Control()}) {
    const int s = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(s);
  }
  ASSERT_GT(Start(), 0);
  EXPECT_TRUE(Answers());
}

TEST_F(ServeOwnership, AServerRemovesOnlyWhatItMade) {
  const pid_t first = Start();
  ASSERT_GT(first, 0);
  // Someone clears the directory and a second simulator takes the same paths.
  const fs::path stream = dir_.string() + ".pcm";  // the sound card's stream socket
  for (const fs::path& path : {Device(), Control(), stream, dir_ / "kdrv22a0.info"}) fs::remove(path);
  const pid_t second = Start();
  ASSERT_GT(second, 0);
  ASSERT_TRUE(Answers());
  Stop(first);
  EXPECT_TRUE(fs::exists(Device()));
  EXPECT_TRUE(fs::exists(dir_ / "kdrv22a0.info"));
  EXPECT_TRUE(Answers());
  // Its own files go with it.
  Stop(second);
  servers_.clear();
  EXPECT_FALSE(fs::exists(Device()));
  EXPECT_FALSE(fs::exists(Control()));
  EXPECT_FALSE(fs::exists(stream));
  EXPECT_FALSE(fs::exists(dir_ / "kdrv22a0.info"));
}

}  // namespace
}  // namespace kdrv22a_sim::testing
