// vexoctl: the command-line client of VexoSrv. It attaches to the running server on
// the session bus (starting it through activation when none runs), walks to an object
// by a path of getters from the Application, and gets, puts or calls its members by
// name, with argument types taken from the type library's tables. `watch` prints every
// event of the Application's event source, one line each, as it arrives.
//
// usage: vexoctl get OBJECT PROPERTY [INDEX...]
//        vexoctl put OBJECT PROPERTY [INDEX...] VALUE
//        vexoctl call OBJECT METHOD [ARGS...]
//        vexoctl members OBJECT|INTERFACE
//        vexoctl create PROGID
//        vexoctl watch [--init] [--count N] [--timeout SECONDS]
// OBJECT: Application, Jacks/2 (Application.Jacks.Item(2)), Codecs/0/Pins/5, EventLog,
// VexoSrvCP, or a bus path /com/brivanor/VexoSrv/obj/N. Enumerator names stand for
// their values (kSpkrCfgQuad). Exit codes: 0 success, 1 failed status or no server,
// 2 usage.
//
// example: vexoctl put Application PollingPeriod 5 && vexoctl get Application PollingPeriod
//          prints 20 (the period is clamped).

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "VexoSrv/VexoSrv_library.h"
#include "automation/client/connection.h"
#include "tools/vexoctl/commands.h"

namespace {

volatile int g_stop = 0;

void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage =
    "usage: vexoctl get OBJECT PROPERTY [INDEX...]\n"
    "       vexoctl put OBJECT PROPERTY [INDEX...] VALUE\n"
    "       vexoctl call OBJECT METHOD [ARGS...]\n"
    "       vexoctl members OBJECT|INTERFACE\n"
    "       vexoctl create PROGID\n"
    "       vexoctl watch [--init] [--count N] [--timeout SECONDS]\n"
    "OBJECT: Application, Jacks/2, Codecs/0/Pins/5, EventLog, VexoSrvCP or a bus path\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? std::cerr : std::cout) << kUsage;
    return args.empty() ? vexoctl::kExitUsage : vexoctl::kExitOk;
  }
  const std::string command = args[0];
  const std::vector<std::string> words(args.begin() + 1, args.end());
  if (command != "get" && command != "put" && command != "call" && command != "members" &&
      command != "create" && command != "watch") {
    std::cerr << "vexoctl: unknown command '" << command << "'\n" << kUsage;
    return vexoctl::kExitUsage;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::string error;
  auto connection = automation::client::Connection::OpenSessionBus(vexosrv::kTypeLibrary, &error);
  if (connection == nullptr) {
    std::cerr << "vexoctl: " << error << "\n";
    return vexoctl::kExitFailed;
  }
  vexoctl::Commands commands(*connection, std::cout, std::cerr);
  int result = vexoctl::kExitUsage;
  if (command == "get") result = commands.Get(words);
  if (command == "put") result = commands.Put(words);
  if (command == "call") result = commands.Call(words);
  if (command == "members") result = commands.Members(words);
  if (command == "create") result = commands.Create(words);
  if (command == "watch") result = commands.Watch(words, &g_stop);
  return result;
}
