#pragma once

#include <string>
#include <vector>

namespace vexosrv {

enum class ServerSwitch { None, RegServer, UnregServer, Service, Help, Version };

struct ServerCommandLine {
  ServerSwitch choice = ServerSwitch::None;
  // Arguments that named nothing the server knows: they change nothing, and the
  // server says so on standard error.
  std::vector<std::string> unrecognised;
};

// Reads the arguments in order; the first one that names something decides.
// A switch is the text that follows any "-" or "/" in an argument, up to the
// argument's end, compared without case: "-RegServer", "/regserver" and
// "--RegServer" (whose second "-" is followed by "RegServer") all register.
// "--help", "-h" and "--version" are taken only as whole arguments, spelt so.
ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args);

}  // namespace vexosrv
