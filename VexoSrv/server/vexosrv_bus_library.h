#pragma once

#include <span>

#include "automation/dbus/exported_library.h"

namespace vexosrv {

class ClassFactory;

// The introspection documents of every interface, embedded at build time.
std::span<const automation::dbus::InterfaceXml> VexoSrvIntrospection();

// VexoSrv's classes, tables and events as the bus exporter serves them; objects
// come from `factory`, which must outlive the exporter.
automation::dbus::ExportedLibrary MakeVexoSrvLibrary(ClassFactory& factory);

}  // namespace vexosrv
