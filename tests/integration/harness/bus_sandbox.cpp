/*
 * Builds an isolated world for integration tests: a temporary directory with its own home, XDG
 * directories and settings paths, plus a private D-Bus daemon configured inside it. Every child
 * gets a copy of env_ at fork time. StartBus must therefore run before any program that needs
 * DBUS_SESSION_BUS_ADDRESS. Run waits for a command and captures its output through files, while
 * Spawn leaves the process running and records it in children_. Teardown finds every process
 * carrying the sandbox marker in its environment, even one the daemon started itself, and ends it
 * before the temporary directory goes.
 */
#include "tests/integration/harness/bus_sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef VEXO_BUILD_BIN_DIR
#error "VEXO_BUILD_BIN_DIR must name build/bin"
#endif
#ifndef VEXO_SOURCE_DIR
#error "VEXO_SOURCE_DIR must name the project root"
#endif

namespace integration {

namespace fs = std::filesystem;

namespace {

// Throws when the stream is bad after writing, for example when the directory is missing.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The pointers point into items, so items must outlive the exec call. The trailing nullptr ends
// the argv or envp array.
std::vector<char*> Pointers(std::vector<std::string>& items) {
  std::vector<char*> out;
  for (std::string& s : items) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// A name containing a slash is used as given. A bare name prefers the build's bin directory and
// otherwise stays bare for execvpe's PATH search.
std::string Resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const std::string built = BusSandbox::BinDir() + "/" + program;
  if (::access(built.c_str(), X_OK) == 0) return built;
  return program;  // found on PATH by execvpe
}

// Reads to end of file and retries on EINTR. A read error or an fd of -1 ends the loop with
// whatever was read so far.
std::string DrainFd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return text;
}

}  // namespace

std::string BusSandbox::BinDir() { return VEXO_BUILD_BIN_DIR; }
std::string BusSandbox::SourceDir() { return VEXO_SOURCE_DIR; }

std::string BusSandbox::ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

BusSandbox::BusSandbox() : dir_(temp_.path().string()) {
  // Later, runtime gets mode 0700, as an XDG runtime directory must have, and the bus socket is
  // created there.
  for (const char* sub : {"home", "config", "data", "state", "runtime", "services"}) {
    fs::create_directories(dir_ + "/" + sub);
  }
  ::chmod((dir_ + "/runtime").c_str(), 0700);
  // Only what the programs need, so nothing of the user's session leaks in.
  for (const char* keep : {"PATH", "LANG", "TMPDIR"}) {
    // Variables not set in the test's own environment are simply left out.
    if (const char* value = std::getenv(keep)) env_[keep] = value;
  }
  env_["HOME"] = dir_ + "/home";
  env_["XDG_CONFIG_HOME"] = dir_ + "/config";
  env_["XDG_DATA_HOME"] = dir_ + "/data";
  env_["XDG_STATE_HOME"] = dir_ + "/state";
  env_["XDG_RUNTIME_DIR"] = dir_ + "/runtime";
  env_["BRIVANOR_MACHINE_DB"] = dir_ + "/machine.db";
  // DeviceDir can be used here because dir_ is already set in the initializer list.
  env_["KDRV22A_DEVICE_DIR"] = DeviceDir();
  env_["VEXOSRV_INI"] = dir_ + "/VexoSrv.ini";
  // The test tone keeps real time but never reaches the machine's speakers.
  env_["BRIVANOR_AUDIO_BACKEND"] = "null";
  // KillSandboxProcesses matches this exact entry. Any descendant that keeps its environment is
  // found, even one that is not a direct child.
  env_["VEXO_SANDBOX"] = dir_;  // marks every process started here
}

// The directory goes with temp_, once nothing runs in it any more.
BusSandbox::~BusSandbox() { KillSandboxProcesses(); }

void BusSandbox::InstallBoard(const std::string& board) {
  // A board name without a slash comes from the source tree, e.g. "default.json" becomes
  // <source>/boards/default.json.
  const std::string path = board.find('/') != std::string::npos ? board : SourceDir() + "/boards/" + board;
  const RunResult r = Run({"kdrv22a-sim", "install", "--board", path, "--machine-db", env_["BRIVANOR_MACHINE_DB"]});
  if (r.exitCode != 0) throw std::runtime_error("kdrv22a-sim install failed: " + r.err);
}

void BusSandbox::StartSimulator(const std::string& board) {
  const std::string path = board.find('/') != std::string::npos ? board : SourceDir() + "/boards/" + board;
  Spawn({"kdrv22a-sim", "serve", "--board", path, "--dir", DeviceDir()}, dir_ + "/simulator.log");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The simulator counts as up once any .info file appears in the device directory. Errors while
  // iterating, such as a directory that does not exist yet, go into ec and are retried.
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(DeviceDir(), ec)) {
      if (entry.path().extension() == ".info") return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("the simulator did not come up: " + ReadFile(dir_ + "/simulator.log"));
}

RunResult BusSandbox::SimCtl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"kdrv22a-sim", "ctl", "--dir", DeviceDir()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

void BusSandbox::StartBus(const std::string& servedProgram) {
  const std::string config = dir_ + "/bus.conf";
  // The policy lets any connection own any name and eavesdrop. servicedir lets the daemon start
  // the served program on demand through the .service file written below.
  WriteText(config,
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n  <type>session</type>\n  <listen>unix:tmpdir=" + dir_ + "/runtime</listen>\n"
            "  <servicedir>" + dir_ + "/services</servicedir>\n"
            "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n");
  const std::string program = servedProgram.empty() ? BinDir() + "/VexoSrv" : servedProgram;
  WriteText(dir_ + "/services/com.brivanor.VexoSrv.service",
            "[D-BUS Service]\nName=com.brivanor.VexoSrv\nExec=" + program + "\n");

  // The daemon prints its address into this pipe. O_CLOEXEC keeps both ends out of other children;
  // the forked child clears it only on the write end it hands to the daemon.
  int address[2];
  if (::pipe2(address, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string fd = std::to_string(address[1]);
  // --nofork keeps the daemon itself as our child, so the pid stored in children_ is the daemon's.
  std::vector<std::string> argv{"dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=" + fd};
  std::vector<std::string> envs;
  for (const auto& [k, v] : env_) envs.push_back(k + "=" + v);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::fcntl(address[1], F_SETFD, 0);  // the daemon writes its address here
    ::execvpe(argv[0].c_str(), Pointers(argv).data(), Pointers(envs).data());
    ::_exit(127);
  }
  ::close(address[1]);
  children_.push_back(pid);
  pollfd p{address[0], POLLIN, 0};
  std::string text;
  // Reads until the first newline, allowing 10 s per poll. End of file, an error or a timeout
  // without a newline leads to the throw below.
  while (text.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
    char buffer[512];
    const ssize_t n = ::read(address[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(address[0]);
  if (text.find('\n') == std::string::npos) throw std::runtime_error("dbus-daemon gave no address");
  busAddress_ = text.substr(0, text.find('\n'));
  // Set after the daemon is up, so only programs started later inherit the address.
  env_["DBUS_SESSION_BUS_ADDRESS"] = busAddress_;
}

// Output goes to files rather than pipes, so a chatty child never blocks on a full pipe. Every
// call shares run.out and run.err, so Run calls must not overlap.
RunResult BusSandbox::Run(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
  std::vector<std::string> argv = args;
  argv[0] = Resolve(argv[0]);
  std::vector<std::string> envs;
  for (const auto& [k, v] : env_) envs.push_back(k + "=" + v);
  const std::string outFile = dir_ + "/run.out";
  const std::string errFile = dir_ + "/run.err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // stdin comes from /dev/null, so no command can wait for input.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::execvpe(argv[0].c_str(), Pointers(argv).data(), Pointers(envs).data());
    ::_exit(127);
  }
  RunResult result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A child ended by a signal reports exitCode -1.
      result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    // At the deadline the child is killed and reaped; this branch leaves exitCode unset.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const int out = ::open(outFile.c_str(), O_RDONLY);
  const int err = ::open(errFile.c_str(), O_RDONLY);
  result.out = DrainFd(out);
  result.err = DrainFd(err);
  ::close(out);
  ::close(err);
  return result;
}

// stdout and stderr share one file, truncated at each spawn; an empty name sends both to
// /dev/null. Unlike Run, the child inherits stdin.
pid_t BusSandbox::Spawn(const std::vector<std::string>& args, const std::string& stdoutFile) {
  std::vector<std::string> argv = args;
  argv[0] = Resolve(argv[0]);
  std::vector<std::string> envs;
  for (const auto& [k, v] : env_) envs.push_back(k + "=" + v);
  const std::string out = stdoutFile.empty() ? std::string("/dev/null") : stdoutFile;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::execvpe(argv[0].c_str(), Pointers(argv).data(), Pointers(envs).data());
    ::_exit(127);
  }
  children_.push_back(pid);
  return pid;
}

// Returns 0 when busctl fails or prints no PID line, which covers a name with no owner.
pid_t BusSandbox::OwnerPid(const std::string& busName) {
  const RunResult r = Run({"busctl", "--user", "--no-pager", "status", busName});
  if (r.exitCode != 0) return 0;
  // The leading newline lets a PID= on the very first line match the same "\nPID=" search. The +5
  // skips those five characters, so "\nPID=4211" gives 4211.
  const std::string text = "\n" + r.out;
  const size_t at = text.find("\nPID=");
  if (at == std::string::npos) return 0;
  return static_cast<pid_t>(std::atoi(text.c_str() + at + 5));
}

// The first check reaps our own finished child. A process that no longer exists fails kill(pid,
// 0).
bool BusSandbox::Alive(pid_t pid) {
  if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
  if (::kill(pid, 0) != 0) return false;
  // A finished process that is not our child stays a zombie until its parent reaps it.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The state letter follows "pid (comm) ". Searching from the last ')' copes with names
  // containing parentheses: in "9 (a) b) Z 1" the state is Z. An unreadable stat file counts as
  // alive.
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

bool BusSandbox::WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Alive(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// An environ that cannot be read, such as another user's process, reads as empty and never
// matches.
void BusSandbox::KillSandboxProcesses() {
  const std::string mark = "VEXO_SANDBOX=" + dir_;
  std::vector<pid_t> found;
  if (DIR* proc = ::opendir("/proc")) {
    while (dirent* entry = ::readdir(proc)) {
      // Non-numeric entries such as "self" parse as 0 and are skipped.
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0 || pid == ::getpid()) continue;
      const std::string environ = ReadFile("/proc/" + std::to_string(pid) + "/environ");
      for (size_t begin = 0; begin < environ.size();) {
        const size_t end = environ.find('\0', begin);
        // Each NUL-separated entry is compared whole, so the marker of a sandbox whose path merely
        // starts with dir_ does not match.
        if (environ.compare(begin, (end == std::string::npos ? environ.size() : end) - begin, mark) == 0) {
          found.push_back(pid);
          break;
        }
        if (end == std::string::npos) break;
        begin = end + 1;
      }
    }
    ::closedir(proc);
  }
  // Every match gets SIGTERM first, then up to 3 s each to exit before SIGKILL.
  for (pid_t pid : found) ::kill(pid, SIGTERM);
  for (pid_t pid : found) {
    if (!WaitForExit(pid, std::chrono::seconds(3))) ::kill(pid, SIGKILL);
  }
  // Direct children are killed and reaped even when they already exited, so none stays a zombie
  // after teardown.
  for (pid_t pid : children_) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  children_.clear();
}

}  // namespace integration
