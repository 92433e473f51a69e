// VexoSrv: the audio engine's server. It owns the name com.brivanor.VexoSrv on the
// session bus, is started on demand by bus activation, serves one shared
// Application (and the objects it hands out) to every client, and ends by itself
// shortly after the last client lets go. What it does goes to its log (the journal,
// or standard error).
//
// Command line (a switch is what follows any "-" or "/" in an argument, in any
// letter case; the first argument that names something decides):
//   -RegServer    write the activation service file and the interface descriptions
//                 under $XDG_DATA_HOME/dbus-1, then exit with the result
//   -UnregServer  remove them, then exit with the result
//   -Service      create and initialise the Application at start and keep it
//   (none)        serve on demand
//   --help, -h, --version   print and exit 0 (whole arguments only)
// Any other argument is named in a warning and changes nothing.
//
// Example:
//   VexoSrv -RegServer
//   gdbus call --session --dest com.brivanor.VexoSrv --object-path /com/brivanor/VexoSrv
//     --method com.brivanor.VexoSrv.ClassFactory.CreateInstance VexoSrv.Application

#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "VexoSrv/VexoSrv_library.h"
#include "VexoSrv/server/allocator_settings.h"
#include "VexoSrv/server/command_line.h"
#include "VexoSrv/server/engine_log_choice.h"
#include "VexoSrv/server/registration.h"
#include "VexoSrv/server/server_process.h"

namespace {

constexpr const char* kHelp =
    "Usage: VexoSrv [-RegServer | -UnregServer | -Service]\n"
    "  or:  VexoSrv --help | -h | --version\n"
    "The audio engine's server: it owns com.brivanor.VexoSrv on the session bus, serves\n"
    "one shared Application to every client, and ends by itself about 1.5 seconds after\n"
    "the last client lets go. The session bus starts it on demand; it is seldom run by hand.\n"
    "\n"
    "Switches:\n"
    "  -RegServer     write the activation file and the interface descriptions under\n"
    "                 $XDG_DATA_HOME/dbus-1, then exit with the result (0, or an error number)\n"
    "  -UnregServer   remove them, then exit with the result\n"
    "  -Service       make and initialise the Application at start and keep it until the\n"
    "                 process ends\n"
    "  --help, -h     print this help and exit\n"
    "  --version      print the version and exit\n"
    "A switch may follow any - or / in an argument and is read in any letter case\n"
    "(-RegServer, /regserver and --RegServer all register); the first argument that names\n"
    "a switch decides. Any other argument is named in a warning and the server starts.\n"
    "\n"
    "Exit status:\n"
    "  0   served and ended, or done\n"
    "  1   could not serve (no session bus, the name is taken)\n"
    "  N   with -RegServer or -UnregServer: the error number of the first failure\n"
    "\n"
    "Environment:\n"
    "  KDRV22A_DEVICE_DIR  the driver's device directory (else /run/kdrv22a, else\n"
    "                      $XDG_RUNTIME_DIR/kdrv22a), searched once, when the Application\n"
    "                      is made\n"
    "  VEXOSRV_INI         the read-only override file (default /etc/VexoSrv.ini)\n"
    "  VEXOSRV_LOG         journal, stderr or auto (default): where the log goes\n"
    "  VEXOSRV_LOG_LEVEL   error, warning, notice, info (default) or debug\n";

}  // namespace

int main(int argc, char** argv) {
  vexosrv::FixAllocatorThresholds();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const vexosrv::ServerCommandLine line = vexosrv::ParseServerCommandLine(args);
  if (line.choice == vexosrv::ServerSwitch::Help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (line.choice == vexosrv::ServerSwitch::Version) {
    std::puts("VexoSrv " VEXO_VERSION);
    return 0;
  }
  for (const std::string& arg : line.unrecognised) {
    std::fprintf(stderr, "VexoSrv: warning: ignoring '%s': not a switch of VexoSrv (see VexoSrv --help)\n",
                 arg.c_str());
  }
  QCoreApplication app(argc, argv);

  if (line.choice == vexosrv::ServerSwitch::RegServer || line.choice == vexosrv::ServerSwitch::UnregServer) {
    vexosrv::Registration reg;
    reg.dbusDataDir = vexosrv::UserDbusDataDir();
    reg.busName = std::string(vexosrv::kTypeLibrary.busName);
    reg.executable = QCoreApplication::applicationFilePath().toStdString();
    reg.interfaces = vexosrv::kTypeLibrary.introspection;
    return line.choice == vexosrv::ServerSwitch::RegServer ? vexosrv::RegisterServer(reg)
                                                           : vexosrv::UnregisterServer(reg);
  }

  const vexosrv::OpenedLog log = vexosrv::OpenEngineLog();
  vexosrv::ServerOptions options;
  options.service = line.choice == vexosrv::ServerSwitch::Service;
  options.log = log.log.get();
  options.failuresAlsoOnStderr = log.toJournal;
  return vexosrv::RunServer(options);
}
