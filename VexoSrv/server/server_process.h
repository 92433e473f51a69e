#pragma once

#include <chrono>

#include "VexoSrv/core/engine_log.h"

namespace vexosrv {

struct ServerOptions {
  bool service = false;  // pre-activate an Application and keep it for the process's life
  EngineLog* log = nullptr;            // not owned; what the process does, and why it stops
  bool failuresAlsoOnStderr = false;   // set when the log does not reach standard error
  std::chrono::milliseconds startPeriod{250};
  std::chrono::milliseconds quietPeriod{500};
  std::chrono::milliseconds exitDelay{1000};
};

// Serves VexoSrv on the session bus until the lock count has stayed at zero for the
// quiet period (or a termination signal arrives, or the bus goes), then waits the
// exit delay. Returns the process exit code: 0, or 1 when it could not serve.
// Needs a QCoreApplication.
int RunServer(const ServerOptions& options);

}  // namespace vexosrv
