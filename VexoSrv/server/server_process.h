#pragma once

#include <chrono>

namespace vexosrv {

struct ServerOptions {
  bool service = false;  // pre-activate an Application and keep it for the process's life
  std::chrono::milliseconds startPeriod{250};
  std::chrono::milliseconds quietPeriod{500};
  std::chrono::milliseconds exitDelay{1000};
};

// Serves VexoSrv on the session bus until the lock count has stayed at zero for the
// quiet period (or a termination signal arrives), then waits the exit delay.
// Returns the process exit code. Needs a QCoreApplication.
int RunServer(const ServerOptions& options);

}  // namespace vexosrv
