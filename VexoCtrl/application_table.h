// The handles of the living applications. A handle is a number the objects pass
// around (an automation long), so it names an application's shared state without
// keeping it alive: a band whose application has gone still holds what it took.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace vexoctrl {

class ApplicationCore;

class ApplicationTable {
 public:
  // A new handle for `core`, never 0 and never one given before.
  int32_t Add(const std::shared_ptr<ApplicationCore>& core);
  void Remove(int32_t handle);
  // The application of `handle`; none for 0, an unknown or a gone application.
  std::shared_ptr<ApplicationCore> Find(int32_t handle) const;

 private:
  mutable std::mutex mutex_;
  int32_t last_ = 0;
  std::map<int32_t, std::weak_ptr<ApplicationCore>> cores_;
};

}  // namespace vexoctrl
