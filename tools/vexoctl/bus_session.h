#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "automation/client/connection.h"
#include "automation/client/remote_object.h"
#include "automation/type_library.h"

namespace vexoctl {

// What went wrong when an object could not be had: the usage errors (a path that
// names nothing) apart from the failures (no bus, no engine, no such item).
enum class ResolveError { kNone, kUsage, kFailed };

// One run's link to the engine: the session bus, opened at first use so commands that
// need none (enum, members of an interface) work without it; the Application,
// attached at first use; objects named by a path from it.
class BusSession {
 public:
  BusSession(const automation::TypeLibrary& library, double callTimeoutSeconds)
      : library_(library), callTimeoutSeconds_(callTimeoutSeconds) {}

  const automation::TypeLibrary& library() const { return library_; }

  // nullptr with *error saying what to do when the bus cannot be reached.
  automation::client::Connection* Connect(std::string* error);

  // The library's shared Application, attached (and the engine started) at the first call.
  automation::Ref<automation::client::RemoteObject> Application(std::string* error);

  // The object `text` names: a path of object properties from the Application
  // ("Codecs/0/Pins/5") or a bus path. nullptr with *error and *kind otherwise; a
  // property name that is no object property of its step gets a suggestion.
  automation::Ref<automation::client::RemoteObject> Resolve(const std::string& text, std::string* error,
                                                            ResolveError* kind);

  // The engine ended: lets go of everything it handed out without a word to the bus
  // (which would start a new engine), so the next Connect and Application begin anew.
  void Abandon();

 private:
  const automation::TypeLibrary& library_;
  double callTimeoutSeconds_;
  std::unique_ptr<automation::client::Connection> connection_;
  automation::Ref<automation::client::RemoteObject> application_;
};

}  // namespace vexoctl
