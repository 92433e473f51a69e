#pragma once

#include <string>
#include <vector>

namespace vexosrv {

enum class ServerSwitch { None, RegServer, UnregServer, Service };

// The first token after a "-" or "/" that names a switch, compared without case;
// other tokens (the bus's own, anything unknown) are skipped.
ServerSwitch ParseServerSwitch(const std::vector<std::string>& args);

}  // namespace vexosrv
