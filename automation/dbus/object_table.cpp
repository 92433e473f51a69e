/*
 * Tracks which bus client holds which exported object. Hand gives each object, keyed by its
 * most-derived address, one path and counts a reference for the client. AddRef and Release move
 * those per-client counts, and DropClient removes a client's counts altogether. When a path's last
 * count goes, ReleaseIfUnheld removes the entry from both maps and drops the table's own
 * reference.
 */
#include "automation/dbus/object_table.h"

#include <utility>

namespace automation::dbus {

namespace {

// Two interface pointers of one object may differ; the most-derived address does not.
const void* Identity(IDispatch* object) { return dynamic_cast<const void*>(object); }

}  // namespace

ObjectTable::ObjectTable(std::string root) : root_(std::move(root)) {}

ObjectTable::~ObjectTable() { Clear(); }

std::string ObjectTable::Hand(IDispatch* object, const std::string& client,
                              std::string_view fixedName) {
  // A null object is never entered, so a later Release or AddRef on "/" returns false.
  if (object == nullptr) return "/";
  const void* key = Identity(object);
  auto known = pathOf_.find(key);
  std::string path;
  if (known != pathOf_.end()) {
    path = known->second;
  } else {
    // With root "/app", the first unnamed object gets "/app/obj/1" and the next "/app/obj/2"; the
    // fixed name "Application" gives "/app/Application".
    path = fixedName.empty() ? root_ + "/obj/" + std::to_string(nextNumber_++)
                             : root_ + "/" + std::string(fixedName);
    byPath_[path].object = Ref<IDispatch>(object);
    pathOf_[key] = path;
  }
  // Counted for new and known objects alike: the same client handed one object twice holds 2 and
  // must release twice.
  ++byPath_[path].counts[client];
  return path;
}

IDispatch* ObjectTable::Find(std::string_view path) const {
  auto it = byPath_.find(path);
  return it == byPath_.end() ? nullptr : it->second.object.get();
}

bool ObjectTable::AddRef(std::string_view path, const std::string& client) {
  auto it = byPath_.find(path);
  if (it == byPath_.end()) return false;
  ++it->second.counts[client];
  return true;
}

bool ObjectTable::Release(std::string_view path, const std::string& client) {
  auto it = byPath_.find(path);
  if (it == byPath_.end()) return false;
  auto count = it->second.counts.find(client);
  if (count == it->second.counts.end()) return false;
  // A zero count is erased, so an empty counts map means nobody holds the object.
  if (--count->second == 0) it->second.counts.erase(count);
  ReleaseIfUnheld(it);
  return true;
}

bool ObjectTable::DropClient(const std::string& client) {
  // Paths are collected first because ReleaseIfUnheld erases from byPath_, which would break the
  // loop iterating it.
  std::vector<std::string> held;
  for (auto& [path, entry] : byPath_) {
    if (entry.counts.erase(client) > 0) held.push_back(path);
  }
  for (const std::string& path : held) {
    // Looked up again because an earlier release may run a destructor that changes the table.
    auto it = byPath_.find(path);
    if (it != byPath_.end()) ReleaseIfUnheld(it);
  }
  return !held.empty();
}

void ObjectTable::Clear() {
  // The table is emptied first: a destructor that runs here sees a consistent table.
  std::vector<Ref<IDispatch>> objects;
  for (auto& [path, entry] : byPath_) objects.push_back(std::move(entry.object));
  byPath_.clear();
  pathOf_.clear();
  while (!objects.empty()) objects.pop_back();
}

int32_t ObjectTable::CountFor(std::string_view path, const std::string& client) const {
  auto it = byPath_.find(path);
  if (it == byPath_.end()) return 0;
  auto count = it->second.counts.find(client);
  return count == it->second.counts.end() ? 0 : count->second;
}

bool ObjectTable::HoldsAny(const std::string& client) const {
  for (const auto& [path, entry] : byPath_) {
    if (entry.counts.count(client) > 0) return true;
  }
  return false;
}

void ObjectTable::ReleaseIfUnheld(std::map<std::string, Entry, std::less<>>::iterator it) {
  if (!it->second.counts.empty()) return;
  // Moved out before erasing so the object's destructor runs only after both maps agree again.
  Ref<IDispatch> object = std::move(it->second.object);
  pathOf_.erase(Identity(object.get()));
  byPath_.erase(it);
  object.reset();
}

}  // namespace automation::dbus
