/*
 * Runs the service under the user's service manager. ServiceEntry reports start-pending. Body then
 * reports start-pending again and running, loads VexoSrv when a loader is set, and opens the
 * "BrvPipe" command pipe. It sleeps in one-second steps until run_ drops. The entry then reports
 * stopped with the last logged error code. Each status goes out as sd_notify text through
 * context_.notify. StopControl and the destructor both reach Stop, which runs the stop flow under
 * a mutex and clears run_. In console mode, status reports and event entries are skipped.
 */
#include "brvservice/service.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "brvservice/service_manager.h"
#include "brvservice/unit_file.h"

namespace brvservice {

cService::cService(ServiceContext context) : context_(std::move(context)), pipe_(context_.log) {}

cService::~cService() {
  // Only a service still marked running goes through Stop, which also asks the manager to stop the
  // unit.
  if (run_) {
    context_.log.Trace("cService::Stop\n");
    Stop();
  }
  pipe_.Close();
}

FlowEnvironment cService::Flows() const {
  FlowEnvironment env;
  env.out = context_.out;
  env.log = context_.log;
  env.sleep = context_.sleep;
  env.unitFolder = context_.unitFolder;
  return env;
}

void cService::LogEvent(int code, const char* operation) {
  if (consoleMode_) return;
  lastError_ = static_cast<unsigned>(code);
  context_.log.Event(code, operation);
}

bool cService::ReportStatus(ServiceState state, unsigned exitCode, unsigned waitHintMs) {
  if (consoleMode_) return true;
  state_ = state;
  std::string text;
  switch (state) {
    case ServiceState::kStartPending:
      // Each start-pending report uses the shared checkpoint and then advances it, so a flow
      // reading StatusText sees it rise. The wait hint in ms becomes EXTEND_TIMEOUT_USEC in
      // microseconds: 3000 becomes 3000000.
      text = "STATUS=" + StartPendingStatus(checkpoint_++, waitHintMs) +
             "\nEXTEND_TIMEOUT_USEC=" + std::to_string(waitHintMs * 1000ull);
      break;
    case ServiceState::kRunning:
      text = "READY=1\nSTATUS=running";
      break;
    case ServiceState::kStopPending:
      text = "STOPPING=1\nSTATUS=stop pending (checkpoint " + std::to_string(checkpoint_++) + ")";
      break;
    case ServiceState::kStopped:
      text = "STATUS=stopped";
      if (exitCode != 0) text += "\nERRNO=" + std::to_string(exitCode);
      break;
  }
  const int taken = context_.notify ? context_.notify(text) : 0;
  if (taken > 0) return true;
  // A negative answer is logged as its magnitude. Zero, from a refusal or from no notify being
  // set, is logged as ENOTCONN. The code lands in lastError_, which ServiceEntry then sends as
  // ERRNO with the stopped report.
  LogEvent(taken < 0 ? -taken : ENOTCONN, "SetServiceStatus");
  return false;
}

void cService::ServiceEntry() {
  if (ReportStatus(ServiceState::kStartPending, 0, 3000)) Body();
  ReportStatus(ServiceState::kStopped, lastError_, 0);
}

void cService::Body() {
  run_ = true;
  if (!ReportStatus(ServiceState::kStartPending, 0, 3000) || !ReportStatus(ServiceState::kRunning, 0, 0)) return;
  if (context_.loadVexoSrv) context_.loadVexoSrv();
  if (pipe_.Init("BrvPipe", true, &cService::CommandCallback, this) != cNamedPipe::kOk) {
    std::fputs("PIPE INIT FAILED WITH!\n", context_.out);
    std::fflush(context_.out);
  }
  while (run_) context_.sleep(1000);
  pipe_.Close();
}

int cService::CommandCallback(void* context, const char* message, size_t length) {
  auto* service = static_cast<cService*>(context);
  // The text ends at the first zero byte.
  const std::string_view text(message, ::strnlen(message, length));
  // Without an engine every command is dropped; unknown texts are dropped too, and the answer is 0
  // on every path.
  if (service->context_.engine == nullptr) return 0;
  if (text == "-startpassthru") {
    service->context_.engine->Start();
  } else if (text == "-stoppassthru") {
    service->context_.engine->Stop();
  }
  return 0;
}

void cService::StopControl() {
  context_.log.Trace("SERVICE_CONTROL_STOP\n");
  ReportStatus(ServiceState::kStopPending, 0, 0);
  Stop();
}

void cService::Stop() {
  // StopFlow asks the manager to stop the unit and waits while it stops; run_ is cleared only
  // after that returns.
  std::lock_guard lock(stopping_);
  StopFlow(Flows());
  run_ = false;
}

}  // namespace brvservice
