// The service object: its run flag, its status reports to the service manager,
// the body that serves the command pipe, the stop routine, and the event log.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "brvservice/named_pipe.h"
#include "brvservice/pass_thru_engine.h"
#include "brvservice/service_flows.h"
#include "brvservice/service_log.h"

namespace brvservice {

enum class ServiceState { kStartPending, kRunning, kStopPending, kStopped };

// What the service takes from its process: where it prints, its log, the engine,
// how it reports its status (sd_notify's text; the answer > 0 when taken), how it
// loads VexoSrv, and how it sleeps.
struct ServiceContext {
  std::FILE* out = stdout;
  ServiceLog log{nullptr};
  PassThruEngine* engine = nullptr;
  std::function<int(const std::string& state)> notify;
  std::function<void()> loadVexoSrv;  // reads "bVexoSrvLoad" and acts on it
  std::function<void(unsigned ms)> sleep;
  std::filesystem::path unitFolder;
};

class cService {
 public:
  explicit cService(ServiceContext context);
  ~cService();
  cService(const cService&) = delete;
  cService& operator=(const cService&) = delete;

  void SetConsoleMode(bool on) { consoleMode_ = on; }
  bool Running() const { return run_; }
  unsigned LastError() const { return lastError_; }

  // The service entry under the manager: status, body, stopped.
  void ServiceEntry();
  void Body();
  // The stop control (the manager's SIGTERM).
  void StopControl();
  void Stop();
  bool ReportStatus(ServiceState state, unsigned exitCode, unsigned waitHintMs);
  void LogEvent(int code, const char* operation);

  static int CommandCallback(void* context, const char* message, size_t length);

  FlowEnvironment Flows() const;

 private:
  ServiceContext context_;
  std::atomic<bool> run_{false};
  bool consoleMode_ = false;
  unsigned lastError_ = 0;
  unsigned checkpoint_ = 1;
  ServiceState state_ = ServiceState::kStopped;
  std::mutex stopping_;  // the stop control and Ctrl+C may come together
  cNamedPipe pipe_;
};

}  // namespace brvservice
