// brvservice: the passthrough service. It runs under the user's service manager
// (systemd, Type=notify), plays what the default capture device records on the
// default playback device while passthrough is on, and takes its commands through
// the pipe $XDG_RUNTIME_DIR/BrvPipe. The same program installs, removes, starts and
// stops the service, runs it in a console (-debug), and sends any other switch to
// the running service as a command:
//   brvservice -install            write BrvService.service, enable and start it
//   brvservice -debug              run the service here; Ctrl+C stops it
//   brvservice -startpassthru      (from another shell) start passthrough
//   brvservice -stoppassthru       stop it
// Its log (events, and every operation's trace at debug priority) goes to the
// journal as "BrvService", or to standard error (BRVSERVICE_LOG=stderr).
// It always exits 0.

#include <systemd/sd-daemon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "VexoSrv/server/engine_log_choice.h"
#include "automation/client/connection.h"
#include "brvservice/command_line.h"
#include "brvservice/control_signals.h"
#include "brvservice/pass_thru.h"
#include "brvservice/service.h"
#include "brvservice/unit_file.h"
#include "brvservice/vexosrv_loader.h"

namespace {

using namespace brvservice;

void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Print(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

ServiceContext MakeContext(const ServiceLog& log, PassThruEngine* engine) {
  ServiceContext context;
  context.log = log;
  context.engine = engine;
  context.notify = [](const std::string& state) { return sd_notify(0, state.c_str()); };
  context.loadVexoSrv = LoadVexoSrvIfWanted;
  context.sleep = SleepMs;
  context.unitFolder = UserUnitFolder();
  return context;
}

void SendToService(const ServiceLog& log, const char* text) {
  cNamedPipe pipe(log);
  if (pipe.Init("BrvPipe", false, nullptr, nullptr) != cNamedPipe::kOk) Print("CLIENT INIT FAILED WITH !\n");
  (void)pipe.Write(text, std::strlen(text));
  pipe.Close();
}

// Under the service manager: its notification socket is the dispatcher.
void ServiceMode(cService& service, const ServiceLog& log) {
  const char* socket = std::getenv("NOTIFY_SOCKET");
  if (socket == nullptr || *socket == '\0') {
    log.Event(ENOTCONN, "StartServiceCtrlDispatcher failed.");
    return;
  }
  ControlSignals control({SIGTERM}, [&](int) { service.StopControl(); });
  service.ServiceEntry();
}

void DebugMode(cService& service, const ServiceLog& log) {
  Print("Debugging BrvService\n");
  ControlSignals console({SIGINT, SIGQUIT}, [&](int) {
    Print("Stopping Brivanor Service\n");
    log.Trace("cService::Stop\n");
    service.Stop();
  });
  service.SetConsoleMode(true);
  service.Body();
}

int Run(int argc, char** argv) {
  vexosrv::LogNames names;
  names.identifier = "BrvService";
  names.targetVariable = "BRVSERVICE_LOG";
  names.levelVariable = "BRVSERVICE_LOG_LEVEL";
  names.journalThreshold = vexosrv::LogLevel::kDebug;
  const vexosrv::OpenedLog opened = vexosrv::OpenEngineLog(names);
  const ServiceLog log(opened.log.get());

  const Command command = CommandFor(argc, argv);
  if (command != Command::kServiceMode) log.Trace("main() with args.\n");
  if (command == Command::kClient) {
    SendToService(log, argv[1]);
    return 0;
  }
  if (command == Command::kUsage) {
    Print(kUsageText);
    return 0;
  }

  cPassThru engine(log);
  cService service(MakeContext(log, &engine));
  switch (command) {
    case Command::kServiceMode:
      ServiceMode(service, log);
      break;
    case Command::kStart:
      log.Trace("start main() entry.\n");
      StartFlow(service.Flows());
      break;
    case Command::kStop:
      log.Trace("stop main() entry.\n");
      log.Trace("cService::Stop\n");
      service.Stop();
      break;
    case Command::kInstall:
      log.Trace("install main() entry.\n");
      InstallFlow(service.Flows(), RunningExecutable());
      break;
    case Command::kRemove:
      log.Trace("install remove() entry.\n");
      RemoveFlow(service.Flows());
      break;
    case Command::kDebug:
      log.Trace("debug main() entry.\n");
      DebugMode(service, log);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Run(argc, argv);
  // Loading VexoSrv leaves Qt's bus thread behind; the process ends without the
  // static destructors that would pull Qt's type registry from under it.
  automation::client::Connection::CloseBus();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}
