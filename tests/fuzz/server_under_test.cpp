/*
 * Builds a private sandbox for one fuzz run (board, simulator, session bus) and starts the server
 * binary through env, passing the sanitizer settings on. It then waits until the server owns its
 * bus name. Alive polls the child without blocking and keeps its wait status once reaped. Ending
 * and Stop describe that status, and Stop moves from SIGTERM to SIGKILL after 60 s.
 */
#include "tests/fuzz/server_under_test.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace fuzz {

namespace {

using namespace std::chrono_literals;

// The sandbox passes on only a few variables; the sanitizers' own come through here.
std::string SanitizerSetting(const char* name, const char* fallback) {
  // Only a null pointer selects the fallback, so a variable that is set wins even when its value
  // is empty.
  const char* value = std::getenv(name);
  return std::string(name) + "=" + (value != nullptr ? value : fallback);
}

}  // namespace

ServerUnderTest::ServerUnderTest(const FuzzOptions& options) {
  sandbox_.InstallBoard(options.board);
  sandbox_.StartSimulator(options.board);
  sandbox_.StartBus();
  pid_ = sandbox_.Spawn({"env", SanitizerSetting("ASAN_OPTIONS", "detect_leaks=1"),
                         SanitizerSetting("UBSAN_OPTIONS", "print_stacktrace=1"), SanitizerSetting("LSAN_OPTIONS", ""),
                         "VEXOSRV_LOG=stderr", integration::BusSandbox::BinDir() + "/VexoSrv", "-Service"},
                        sandbox_.dir() + "/server.log");
  // Until it owns the name, a call would have the bus activate a second server.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The owner is compared with the spawned pid, so a name held by any other process keeps the loop
  // waiting. A child that dies meanwhile fails at once, not after 20 s, and its log goes into the
  // message.
  while (sandbox_.OwnerPid() != pid_) {
    if (!Alive() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the server did not take its bus name:\n" + Log());
    }
    std::this_thread::sleep_for(20ms);
  }
}

bool ServerUnderTest::Alive() {
  if (ended_) return false;
  // With WNOHANG, waitpid returns 0 while the child runs. Once it is reaped, ended_ makes later
  // calls answer from the kept status instead of waiting on the pid again.
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

std::string ServerUnderTest::Log() const {
  return integration::BusSandbox::ReadFile(sandbox_.dir() + "/server.log");
}

std::string ServerUnderTest::Ending() const {
  if (!ended_) return "still running";
  // A death by signal reports the signal number; otherwise the exit status is read.
  if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
  return "ended with status " + std::to_string(WEXITSTATUS(status_));
}

bool ServerUnderTest::Stop(std::string* how) {
  if (!Alive()) {
    *how = "had already " + Ending();
    return false;
  }
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (Alive()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      ended_ = true;
      *how = "did not end within 60 s of SIGTERM";
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  *how = Ending() + " on SIGTERM";
  // Only a normal exit with status 0 counts as success. Ending through any signal, SIGTERM's
  // default action included, returns false.
  return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

}  // namespace fuzz
