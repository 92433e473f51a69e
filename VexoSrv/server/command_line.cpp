/*
 * Turns the server's arguments into one chosen switch plus a list of the arguments that named
 * nothing. SwitchOf classifies a single argument, and ParseServerCommandLine keeps the first
 * switch it finds.
 */
#include "VexoSrv/server/command_line.h"

#include <strings.h>

namespace vexosrv {

namespace {

struct Known {
  const char* name;
  ServerSwitch value;
};

constexpr Known kSwitches[] = {
    {"RegServer", ServerSwitch::RegServer},
    {"UnregServer", ServerSwitch::UnregServer},
    {"Service", ServerSwitch::Service},
};

// The switch one argument names, None when it names none.
ServerSwitch SwitchOf(const std::string& arg) {
  if (arg == "--help" || arg == "-h") return ServerSwitch::Help;
  if (arg == "--version") return ServerSwitch::Version;
  // Each '-' or '/' anywhere in the argument starts a candidate token, so "x/Service" also
  // matches; the token runs to the end of the argument, so "-Service=1" matches nothing.
  for (size_t at = 0; at < arg.size(); ++at) {
    if (arg[at] != '-' && arg[at] != '/') continue;
    const char* token = arg.c_str() + at + 1;
    for (const Known& known : kSwitches) {
      if (strcasecmp(token, known.name) == 0) return known.value;
    }
  }
  return ServerSwitch::None;
}

}  // namespace

ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args) {
  ServerCommandLine line;
  for (const std::string& arg : args) {
    const ServerSwitch named = SwitchOf(arg);
    if (named == ServerSwitch::None) {
      line.unrecognised.push_back(arg);
    } else if (line.choice == ServerSwitch::None) {
      line.choice = named;
    }
  }
  return line;
}

}  // namespace vexosrv
