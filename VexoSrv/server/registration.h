#pragma once

#include <span>
#include <string>

#include "automation/type_library.h"

namespace vexosrv {

// Where the session bus looks for activatable services and interface descriptions
// of the user: $XDG_DATA_HOME/dbus-1 (default ~/.local/share/dbus-1).
std::string UserDbusDataDir();

struct Registration {
  std::string dbusDataDir;  // ".../dbus-1"
  std::string busName;      // "com.brivanor.VexoSrv"
  std::string executable;   // full path written as Exec=
  std::span<const automation::InterfaceXml> interfaces;  // the class factory's included
};

// Writes the activation service file and one description per interface. Returns 0,
// or the errno of the first failure (with a message on stderr).
int RegisterServer(const Registration& reg);
// Removes what RegisterServer wrote; files already gone are no failure.
int UnregisterServer(const Registration& reg);

// The Exec= value for `path`, quoted when the path holds characters the bus
// daemon's command-line parser would split or interpret.
std::string ExecLine(const std::string& path);

}  // namespace vexosrv
