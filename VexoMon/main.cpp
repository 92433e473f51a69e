// VexoMon: the session monitor. One runs in every login session (started at
// log-on by its autostart entry). The codec's equalizer and S/PDIF output keep
// their settings only in the driver, which every session shares; so the monitor
// puts the user's settings back when it starts and again whenever its session
// becomes the active one on its seat (log-on, a switch back to this user). It
// uses the engine when it can be created, else the library kreq, else its own
// copies of the band engine and the S/PDIF restore.
// Its trace lines go to the journal as "VexoMon" at debug priority, or to
// standard error (VEXOMON_LOG=stderr, VEXOMON_LOG_LEVEL=debug to see them).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "VexoMon/instance_lock.h"
#include "VexoMon/process_reapply_context.h"
#include "VexoMon/reapply.h"
#include "VexoMon/session_watch.h"
#include "VexoSrv/server/engine_log_choice.h"
#include "automation/client/connection.h"
#include "automation/inproc/inproc_library.h"

namespace {

using namespace vexomon;

constexpr const char* kUsage =
    "Usage: VexoMon\n"
    "Puts the user's equalizer and S/PDIF settings back into the audio driver when\n"
    "it starts and whenever its login session becomes the active one on its seat.\n"
    "One runs in every session; a second one in the same session exits at once.\n"
    "It takes no arguments.\n"
    "\n"
    "Options:\n"
    "  -h, --help     this text\n"
    "      --version  the suite's version\n"
    "\n"
    "Environment:\n"
    "  VEXOMON_LOG        journal | stderr | auto: where the trace lines go\n"
    "  VEXOMON_LOG_LEVEL  debug shows the trace lines on standard error\n";

class Trace {
 public:
  explicit Trace(vexosrv::EngineLog* log) : log_(log) {}
  // A trace text as the program writes it ("...!\n"): the line end is dropped.
  void operator()(std::string_view text) const {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    vexosrv::Log(log_, vexosrv::LogLevel::kDebug, text);
  }

 private:
  vexosrv::EngineLog* log_;
};

int Run(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("VexoMon " VEXO_VERSION);
    return 0;
  }

  vexosrv::LogNames names;
  names.identifier = "VexoMon";
  names.targetVariable = "VEXOMON_LOG";
  names.levelVariable = "VEXOMON_LOG_LEVEL";
  names.journalThreshold = vexosrv::LogLevel::kDebug;
  const vexosrv::OpenedLog opened = vexosrv::OpenEngineLog(names);
  const Trace trace(opened.log.get());

  // Blocked before any thread starts, so the session loop alone takes them.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  const std::string session = InstanceLock::CurrentSession();
  InstanceLock lock;
  if (!lock.Acquire(InstanceLock::RuntimeFolder() / InstanceLock::FileName(session))) {
    trace("Already running in this session - exiting!\n");
    return 0;
  }

  ProcessReapplyContext context(automation::inproc::ProgramFolder());
  (void)Reapply(context);

  SessionWatch watch;
  if (!watch.Open(session)) {
    trace("Couldn't find terminal services - exiting!\n");
    return 0;
  }
  watch.Run([&](SessionChange change) {
    if (change == SessionChange::kConsoleConnect) {
      trace("Session change - CONSOLE CONNECT!\n");
      (void)Reapply(context);
    } else {
      trace("Session change - X\n");
    }
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int code = Run(argc, argv);
  // A re-apply through the engine leaves Qt's bus thread behind; the process ends
  // without the static destructors that would pull Qt's type registry from under it.
  automation::client::Connection::CloseBus();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
