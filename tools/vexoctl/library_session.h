// `vexoctl --library NAME`: an in-process library loaded from the program folder
// (lib NAME .so beside vexoctl) instead of the engine on the bus, driven through
// the same dispatch tables. Objects live for the run: one per class, made at first
// use, so commands joined with --then act on the same object.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation/client/transport.h"
#include "automation/inproc/inproc_library.h"
#include "tools/vexoctl/bus_session.h"

namespace vexoctl {

class LibrarySession {
 public:
  // nullptr with *error when the library cannot be loaded.
  static std::unique_ptr<LibrarySession> Open(const std::string& name, std::string* error);

  const automation::TypeLibrary& library() const { return loaded_->library(); }

  // The object `text` names: a class of the library ("SimpleEQ", or a program id),
  // then object-valued members without arguments ("Presets/GetUserPresets") and
  // collection items by number ("Presets/GetUserPresets/0").
  automation::Ref<automation::IDispatch> Resolve(const std::string& text, std::string* error, ResolveError* kind);

  // Calls `member` of `object` and collects what it answered, with the library's
  // error text for a failure.
  automation::client::Reply Invoke(automation::IDispatch* object, const automation::DispatchMember& member,
                                   const std::vector<automation::Variant>& in);

 private:
  explicit LibrarySession(std::unique_ptr<automation::inproc::InProcLibrary> loaded) : loaded_(std::move(loaded)) {}
  automation::Ref<automation::IDispatch> ClassObject(const std::string& name, std::string* error, ResolveError* kind);
  automation::Ref<automation::IDispatch> Step(automation::IDispatch* from, const std::string& word, std::string* error,
                                              ResolveError* kind);

  std::unique_ptr<automation::inproc::InProcLibrary> loaded_;
  std::map<std::string, automation::Ref<automation::IDispatch>> objects_;
};

}  // namespace vexoctl
