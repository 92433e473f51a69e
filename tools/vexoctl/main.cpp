// vexoctl: the command-line client of VexoSrv. It attaches to the running engine on
// the session bus (the bus starts it when none runs), walks to an object by a path of
// getters from the Application, and gets, puts or calls its members by name, with
// argument types taken from the type library's tables; `watch` prints the engine's
// events as they come, `sense` follows jack sensing. `vexoctl --help` says the rest.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "VexoSrv/VexoSrv_library.h"
#include "automation/client/connection.h"
#include "tools/vexoctl/bus_session.h"
#include "tools/vexoctl/cli_options.h"
#include "tools/vexoctl/commands.h"
#include "tools/vexoctl/completion.h"
#include "tools/vexoctl/enum_command.h"
#include "tools/vexoctl/help_text.h"
#include "tools/vexoctl/jacks_command.h"
#include "tools/vexoctl/library_commands.h"
#include "tools/vexoctl/library_session.h"
#include "tools/vexoctl/messages.h"
#include "tools/vexoctl/sense_command.h"
#include "tools/vexoctl/suggest.h"
#include "tools/vexoctl/watch_command.h"

namespace {

volatile int g_stop = 0;

void OnSignal(int) { g_stop = 1; }

const std::vector<std::string_view> kBusCommands = {"get", "put", "call", "members", "create", "jacks", "watch", "sense"};

// `--library NAME CMD ... [--then CMD ...]...`: the commands in turn on one loaded
// library, so they share its objects; the first failure ends the run.
int RunOnLibrary(const vexoctl::Options& first, const std::vector<std::string>& args) {
  std::vector<std::vector<std::string>> runs(1);
  for (const std::string& word : args) {
    if (word == "--then") runs.emplace_back();
    else runs.back().push_back(word);
  }
  std::string error;
  std::unique_ptr<vexoctl::LibrarySession> session = vexoctl::LibrarySession::Open(first.library, &error);
  if (!session) return vexoctl::Failure(std::cerr, error);
  int code = vexoctl::kExitOk;
  for (const std::vector<std::string>& run : runs) {
    const std::optional<vexoctl::Options> options = vexoctl::ParseOptions(run, &error);
    if (!options) return vexoctl::UsageError(std::cerr, error);
    if (!options->library.empty() && options->library != first.library) {
      return vexoctl::UsageError(std::cerr, "--then goes on with the same --library");
    }
    const vexoctl::Output output{std::cout, std::cerr, options->mode};
    code = vexoctl::LibraryCommand(*session, output, options->command, options->words);
    if (code != vexoctl::kExitOk) return code;
  }
  return code;
}

int Run(const std::vector<std::string>& args) {
  // The completion helper sees the words as typed, options and all.
  if (!args.empty() && args[0] == vexoctl::kCompleteCommand) {
    for (const std::string& candidate : vexoctl::Complete(vexosrv::kTypeLibrary, {args.begin() + 1, args.end()})) {
      std::cout << candidate << "\n";
    }
    return vexoctl::kExitOk;
  }
  std::string error;
  const auto then = std::find(args.begin(), args.end(), std::string("--then"));
  const std::optional<vexoctl::Options> options = vexoctl::ParseOptions({args.begin(), then}, &error);
  if (!options) return vexoctl::UsageError(std::cerr, error);
  if (then != args.end() && options->library.empty() && !options->help && !options->version) {
    return vexoctl::UsageError(std::cerr, "--then joins commands on a --library only");
  }
  if (options->help) {
    std::cout << vexoctl::kHelpText;
    return vexoctl::kExitOk;
  }
  if (options->version) {
    std::cout << "vexoctl " VEXO_VERSION "\n";
    return vexoctl::kExitOk;
  }
  if (!options->library.empty()) return RunOnLibrary(*options, args);
  const vexoctl::Output output{std::cout, std::cerr, options->mode};
  const std::string& command = options->command;
  if (command == "enum") return vexoctl::EnumCommand(output, vexosrv::kTypeLibrary, options->words);
  if (std::find(kBusCommands.begin(), kBusCommands.end(), command) == kBusCommands.end()) {
    std::vector<std::string_view> commands = kBusCommands;
    commands.push_back("enum");
    return vexoctl::UsageError(std::cerr, "unknown command '" + command + "'" + vexoctl::DidYouMean(command, commands));
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  vexoctl::BusSession session(vexosrv::kTypeLibrary, command == "watch" || command == "sense" ? 0 : options->timeoutSeconds);
  vexoctl::Commands commands(session, output);
  if (command == "get") return commands.Get(options->words);
  if (command == "put") return commands.Put(options->words);
  if (command == "call") return commands.Call(options->words);
  if (command == "members") return commands.Members(options->words);
  if (command == "create") return commands.Create(options->words);
  if (command == "jacks") {
    if (!options->words.empty()) return vexoctl::UsageError(std::cerr, "jacks takes no arguments");
    return vexoctl::JacksCommand(session, output);
  }
  if (command == "sense") return vexoctl::SenseCommand(session, output, *options, &g_stop);
  return vexoctl::WatchCommand(session, output, *options, &g_stop);
}

}  // namespace

int main(int argc, char** argv) {
  const int code = Run({argv + 1, argv + argc});
  // Every object of the run is gone here. Qt's bus thread may still be reading what
  // the bus sent last; the process ends without running the static destructors that
  // would pull Qt's type registry from under it.
  automation::client::Connection::CloseBus();
  std::cout.flush();
  std::cerr.flush();
  std::_Exit(std::cout.good() ? code : vexoctl::kExitFailed);
}
