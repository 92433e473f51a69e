#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch_table.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/variant.h"

namespace automation::dbus {

// One interface's introspection fragment (its <interface> element).
struct InterfaceXml {
  std::string_view interfaceName;  // "IJack"
  std::string_view xml;            // a whole generated introspection document
};

// What the exporter needs to know of a type library and the process serving it.
// Everything here is plain C++, so any library of generated tables can be served.
struct ExportedLibrary {
  std::string busName;     // "com.brivanor.VexoSrv"
  std::string rootPath;    // "/com/brivanor/VexoSrv": class factory; objects below it
  std::string interfacePrefix;  // "com.brivanor.VexoSrv" (+ "." + interface name)

  std::function<const DispatchTable*(std::string_view interfaceName)> findTable;
  std::function<const ClassInfo*(std::string_view progid)> findClass;
  std::function<std::span<const ClassInfo>()> allClasses;
  std::span<const InterfaceXml> introspection;

  // Creates (or for a singleton class, shares) an instance of `cls`.
  std::function<Status(const ClassInfo& cls, Ref<IDispatch>* out)> createInstance;
  // The running instance of `cls`, or MK_E_UNAVAILABLE.
  std::function<Status(const ClassInfo& cls, Ref<IDispatch>* out)> activeObject;
  // Builds a subscriber object for an events interface whose every event calls
  // `forward(eventName, values)`; null when the library has no such interface.
  using Forward = std::function<void(std::string_view event, std::vector<Variant> values)>;
  std::function<Ref<IDispatch>(std::string_view eventsInterface, Forward forward)> makeSink;
};

}  // namespace automation::dbus
