#pragma once

#include <span>

#include "automation/dbus/exported_library.h"

namespace vexosrv {

// The introspection documents of every interface, embedded at build time.
std::span<const automation::dbus::InterfaceXml> VexoSrvIntrospection();

// VexoSrv's classes, tables and events as the bus exporter serves them.
automation::dbus::ExportedLibrary MakeVexoSrvLibrary();

// The polling timer's tick: the Application's tick when one exists.
void TickApplication();

}  // namespace vexosrv
