#pragma once

#include "automation/dbus/exported_library.h"

namespace vexosrv {

// The VexoSrv library as the bus exporter serves it: the generated descriptor and the
// engine's class factory.
automation::dbus::ExportedLibrary MakeVexoSrvLibrary();

// The polling timer's tick: the Application's tick when one exists.
void TickApplication();

}  // namespace vexosrv
