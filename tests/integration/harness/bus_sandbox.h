#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace integration {

struct RunResult {
  int exitCode = -1;  // -1 when killed or not started
  std::string out;
  std::string err;
};

// A private world for one test: its own XDG directories, settings files, device
// directory, simulated codec and session bus whose service directory activates
// VexoSrv from the build tree. Nothing outside the sandbox directory is touched;
// every process started here (the activated server too) is killed at the end.
class BusSandbox {
 public:
  BusSandbox();
  ~BusSandbox();
  BusSandbox(const BusSandbox&) = delete;
  BusSandbox& operator=(const BusSandbox&) = delete;

  const std::string& dir() const { return dir_; }
  const std::string& busAddress() const { return busAddress_; }
  // The environment given to everything started here (the bus address included
  // once the bus runs).
  const std::map<std::string, std::string>& env() const { return env_; }
  std::string DeviceDir() const { return dir_ + "/devices"; }

  // Installs a board's settings into the sandbox's machine tree.
  void InstallBoard(const std::string& board = "default.json");
  // Starts the simulated codec for `board` (a name in boards/ or a path) and waits
  // for its device to appear.
  void StartSimulator(const std::string& board = "default.json");
  // kdrv22a-sim ctl ... against the running simulator.
  RunResult SimCtl(const std::vector<std::string>& args);
  // Starts the private bus. `servedProgram` is what activation of
  // com.brivanor.VexoSrv runs (the built VexoSrv when empty).
  void StartBus(const std::string& servedProgram = {});

  // Runs a program of the build's bin/ folder (or an absolute path, or a name on
  // PATH) to completion with the sandbox environment.
  RunResult Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Starts it in the background with stdout to a file; returns its pid.
  pid_t Spawn(const std::vector<std::string>& argv, const std::string& stdoutFile = {});

  // The pid of the process owning `busName` on the private bus, or 0.
  pid_t OwnerPid(const std::string& busName = "com.brivanor.VexoSrv");
  // True once `pid` has ended (reaped when it is ours), false at the deadline.
  static bool WaitForExit(pid_t pid, std::chrono::milliseconds timeout);
  static bool Alive(pid_t pid);

  static std::string BinDir();      // build/bin
  static std::string SourceDir();   // the project root
  static std::string ReadFile(const std::string& path);

 private:
  void KillSandboxProcesses();

  test_support::TempDir temp_{"vexo-it-"};
  std::string dir_;
  std::string busAddress_;
  std::map<std::string, std::string> env_;
  std::vector<pid_t> children_;
};

}  // namespace integration
