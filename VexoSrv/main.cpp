// VexoSrv: the audio engine's server. It owns the name com.brivanor.VexoSrv on the
// session bus, is started on demand by bus activation, serves one shared
// Application (and the objects it hands out) to every client, and ends by itself
// shortly after the last client lets go.
//
// Command line (switches after "-" or "/", any letter case, the first one decides):
//   -RegServer    write the activation service file and the interface descriptions
//                 under $XDG_DATA_HOME/dbus-1, then exit with the result
//   -UnregServer  remove them, then exit with the result
//   -Service      create and initialise the Application at start and keep it
//   (none)        serve on demand
//
// Example:
//   VexoSrv -RegServer
//   gdbus call --session --dest com.brivanor.VexoSrv --object-path /com/brivanor/VexoSrv
//     --method com.brivanor.VexoSrv.ClassFactory.CreateInstance VexoSrv.Application

#include <QCoreApplication>
#include <string>
#include <vector>

#include "VexoSrv/VexoSrv_library.h"
#include "VexoSrv/server/command_line.h"
#include "VexoSrv/server/registration.h"
#include "VexoSrv/server/server_process.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const vexosrv::ServerSwitch choice = vexosrv::ParseServerSwitch(args);
  QCoreApplication app(argc, argv);

  if (choice == vexosrv::ServerSwitch::RegServer || choice == vexosrv::ServerSwitch::UnregServer) {
    vexosrv::Registration reg;
    reg.dbusDataDir = vexosrv::UserDbusDataDir();
    reg.busName = std::string(vexosrv::kTypeLibrary.busName);
    reg.executable = QCoreApplication::applicationFilePath().toStdString();
    reg.interfaces = vexosrv::kTypeLibrary.introspection;
    return choice == vexosrv::ServerSwitch::RegServer ? vexosrv::RegisterServer(reg)
                                                      : vexosrv::UnregisterServer(reg);
  }

  vexosrv::ServerOptions options;
  options.service = choice == vexosrv::ServerSwitch::Service;
  return vexosrv::RunServer(options);
}
