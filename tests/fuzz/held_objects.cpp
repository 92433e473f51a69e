/*
 * Keeps one client's bounded memory of the server's objects and numbers, and the run-wide list of
 * paths shared between client threads. HeldObjects has no lock and is used by one client;
 * SharedPaths locks a mutex in every call, since all clients publish and pick concurrently. The
 * deques keep the newest entries, dropping the oldest past 64 released paths, 64 numbers or 1024
 * shared paths.
 */
#include "tests/fuzz/held_objects.h"

#include <algorithm>

namespace fuzz {

namespace {

constexpr size_t kRememberedReleases = 64;
constexpr size_t kRememberedNumbers = 64;
constexpr size_t kSharedPaths = 1024;

// Callers check that items is not empty.
template <class T>
const T& Any(const std::deque<T>& items, Random& random) {
  return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)];
}

}  // namespace

void HeldObjects::Took(const QString& path, const std::string& interfaceName) {
  // A linear search: a path already held gains a reference and keeps the interface it was first
  // taken with.
  for (HeldObject& h : held_) {
    if (h.path == path) {
      ++h.references;
      return;
    }
  }
  held_.push_back({path, interfaceName, 1});
}

void HeldObjects::Released(const QString& path) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const HeldObject& h) { return h.path == path; });
  // An unknown path is ignored; only the last reference removes the entry and adds the path to the
  // released list.
  if (it == held_.end() || --it->references > 0) return;
  held_.erase(it);
  released_.push_back(path);
  if (released_.size() > kRememberedReleases) released_.pop_front();
}

bool HeldObjects::Holds(const QString& path) const {
  return std::any_of(held_.begin(), held_.end(), [&](const HeldObject& h) { return h.path == path; });
}

const HeldObject* HeldObjects::Pick(Random& random) const {
  if (held_.empty()) return nullptr;
  // The pointer lasts only until held_ next changes, since the vector may move its entries.
  return &held_[std::uniform_int_distribution<size_t>(0, held_.size() - 1)(random)];
}

QString HeldObjects::ReleasedPath(Random& random) const { return released_.empty() ? QString() : Any(released_, random); }

void HeldObjects::Remember(uint32_t number) {
  numbers_.push_back(number);
  if (numbers_.size() > kRememberedNumbers) numbers_.pop_front();
}

uint32_t HeldObjects::Number(Random& random) const {
  // With nothing remembered, a fresh 64-bit draw is cut to its low 32 bits.
  if (numbers_.empty()) return static_cast<uint32_t>(random());
  return Any(numbers_, random);
}

void SharedPaths::Publish(const QString& path) {
  std::lock_guard lock(mutex_);
  // Duplicates are skipped, though a path dropped from the front can be published again later.
  if (std::find(paths_.begin(), paths_.end(), path) != paths_.end()) return;
  paths_.push_back(path);
  if (paths_.size() > kSharedPaths) paths_.pop_front();
}

QString SharedPaths::Pick(Random& random) {
  std::lock_guard lock(mutex_);
  return paths_.empty() ? QString() : Any(paths_, random);
}

}  // namespace fuzz
