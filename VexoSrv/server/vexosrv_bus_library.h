#pragma once

#include "automation/dbus/exported_library.h"

namespace vexosrv {

class ClassFactory;

// The VexoSrv library as the bus exporter serves it: the generated descriptor and
// the engine's class factory, which must outlive the exporter.
automation::dbus::ExportedLibrary MakeVexoSrvLibrary(ClassFactory& factory);

}  // namespace vexosrv
