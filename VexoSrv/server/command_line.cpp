#include "VexoSrv/server/command_line.h"

#include <strings.h>

namespace vexosrv {

ServerSwitch ParseServerSwitch(const std::vector<std::string>& args) {
  struct Known {
    const char* name;
    ServerSwitch value;
  };
  static constexpr Known kSwitches[] = {
      {"RegServer", ServerSwitch::RegServer},
      {"UnregServer", ServerSwitch::UnregServer},
      {"Service", ServerSwitch::Service},
  };
  for (const std::string& arg : args) {
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
    const char* token = arg.c_str() + 1;
    for (const Known& known : kSwitches) {
      if (strcasecmp(token, known.name) == 0) return known.value;
    }
  }
  return ServerSwitch::None;
}

}  // namespace vexosrv
