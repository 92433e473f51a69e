#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch_object.h"
#include "automation/ref.h"

namespace automation::dbus {

// The objects handed out to bus clients: each has one path for as long as anybody
// holds it, and a reference count per client (its unique bus name). The table holds
// one server-side reference per exported object; when the last client count goes,
// the object is unexported and that reference released. Paths of the form
// <root>/obj/<n> are never reused, so a released path stays unknown.
class ObjectTable {
 public:
  explicit ObjectTable(std::string root);
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // Exports `object` unless it already is, adds one reference for `client` and
  // returns the path. `fixedName` ("Application") gives the path <root>/<fixedName>
  // instead of a numbered one. A null object is "/" and is not counted.
  std::string Hand(IDispatch* object, const std::string& client, std::string_view fixedName = {});

  // The object at `path`, or null when nothing is exported there.
  IDispatch* Find(std::string_view path) const;
  bool Exported(std::string_view path) const { return Find(path) != nullptr; }

  // One more reference for `client` on an exported object; false when unknown.
  bool AddRef(std::string_view path, const std::string& client);
  // One reference fewer; false when `client` holds none on `path`.
  bool Release(std::string_view path, const std::string& client);
  // Drops every reference `client` holds; true when it held any.
  bool DropClient(const std::string& client);
  // Drops everything (the server is going away).
  void Clear();

  int32_t CountFor(std::string_view path, const std::string& client) const;
  bool HoldsAny(const std::string& client) const;
  size_t size() const { return byPath_.size(); }

 private:
  struct Entry {
    Ref<IDispatch> object;
    std::map<std::string, int32_t> counts;  // per client
  };

  // Removes the entry when nobody counts on it any more; the object reference is
  // released after the table is consistent again (its destructor may run anything).
  void ReleaseIfUnheld(std::map<std::string, Entry, std::less<>>::iterator it);

  std::string root_;
  uint64_t nextNumber_ = 1;
  std::map<std::string, Entry, std::less<>> byPath_;
  std::map<const void*, std::string> pathOf_;  // by most-derived object address
};

}  // namespace automation::dbus
