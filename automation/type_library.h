#pragma once

#include <span>
#include <string_view>

#include "automation/dispatch_object.h"
#include "automation/dispatch_table.h"
#include "automation/forwarding_sink.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/status_entry.h"

namespace automation {

// One interface's D-Bus introspection document, as a server of a library describes it.
struct InterfaceXml {
  std::string_view interfaceName;  // "IJack"
  std::string_view xml;            // a whole introspection document
};

// A type library as the generator describes it (`<ns>::kTypeLibrary`): where its server
// lives on the bus, its tables, classes, enumerations and statuses, the libraries it
// imports, and its interface descriptions. Servers export and clients speak a library
// through this one object, so a new library needs no glue of its own.
struct TypeLibrary {
  std::string_view name;     // "VexoSrv"
  std::string_view version;  // "1.0"
  // Empty for a library used in process only.
  std::string_view busName;          // "com.brivanor.VexoSrv"
  std::string_view rootPath;         // "/com/brivanor/VexoSrv": the class factory; objects below it
  std::string_view interfacePrefix;  // "com.brivanor.VexoSrv" (+ "." + interface name)

  std::span<const DispatchTable> (*tables)();  // the library's own, events interfaces included
  std::span<const ClassInfo> (*classes)();     // registration order
  std::span<const EnumInfo> enums;
  std::span<const StatusEntry> statuses;       // the library's own
  // Every interface a server answers, imported ones included, under interfacePrefix.
  std::span<const InterfaceXml> introspection;
  std::span<const TypeLibrary* const> imports;
  // A subscriber to an events interface of the library whose every event goes to
  // `forward`; null (or no function) when the library has no such interface.
  Ref<IDispatch> (*makeSink)(std::string_view eventsInterface, EventForward forward);

  // The lookups below search the library's own declarations, then its imports.
  const DispatchTable* FindTable(std::string_view interfaceName) const;
  // By program identifier or its versioned form ("VexoSrv.Jack", "VexoSrv.Jack.1"),
  // ignoring ASCII letter case.
  const ClassInfo* FindClass(std::string_view progid) const;
  // The class of the one shared object of a process ("Application"), or nullptr.
  const ClassInfo* SingletonClass() const;
  const EnumInfo* FindEnum(std::string_view enumName) const;
  // An enumerator of any enumeration (their names are unique across a library).
  const EnumEntry* FindEnumerator(std::string_view enumeratorName) const;
  const StatusEntry* FindStatus(Status value) const;
  // The interface's introspection document, or "" when the library does not describe it.
  std::string_view IntrospectionOf(std::string_view interfaceName) const;
  Ref<IDispatch> MakeSink(std::string_view eventsInterface, EventForward forward) const;
};

// True when `a` and `b` are the same name in any ASCII letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace automation
