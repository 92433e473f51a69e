#include "VexoCtrl/application_table.h"

namespace vexoctrl {

int32_t ApplicationTable::Add(const std::shared_ptr<ApplicationCore>& core) {
  std::lock_guard lock(mutex_);
  // Handles are not reused within a process, so a stale one finds nothing.
  ++last_;
  cores_[last_] = core;
  return last_;
}

void ApplicationTable::Remove(int32_t handle) {
  std::lock_guard lock(mutex_);
  cores_.erase(handle);
}

std::shared_ptr<ApplicationCore> ApplicationTable::Find(int32_t handle) const {
  std::lock_guard lock(mutex_);
  const auto found = cores_.find(handle);
  return found == cores_.end() ? nullptr : found->second.lock();
}

}  // namespace vexoctrl
