#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "automation/dispatch_table.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/type_library.h"

namespace automation::dbus {

// What the exporter serves: a type library (its place on the bus, tables, classes,
// descriptions and event sinks all come from its generated descriptor) and the
// process's way of making its objects. Everything here is plain C++.
struct ExportedLibrary {
  const TypeLibrary* types = nullptr;

  // Creates (or for a singleton class, shares) an instance of `cls`.
  std::function<Status(const ClassInfo& cls, Ref<IDispatch>* out)> createInstance;
  // The running instance of `cls`, or MK_E_UNAVAILABLE.
  std::function<Status(const ClassInfo& cls, Ref<IDispatch>* out)> activeObject;
  // Told when a client leaves the bus (after its references and subscriptions
  // are gone), so the process can let go of what it kept for that client.
  std::function<void(const std::string& client)> clientLeft;
  // Told when answering one call, or letting go of a client that left, held the
  // exporter's thread longer than `slowAfter`: every other client waited meanwhile.
  std::function<void(const std::string& what, std::chrono::milliseconds held)> slowWork;
  std::chrono::milliseconds slowAfter{100};
};

}  // namespace automation::dbus
