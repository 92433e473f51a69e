/*
 * Maps increasing handle numbers to open keys until Close removes one, or CloseAllOf removes every
 * handle into a tree.
 */
#include "settings/key_handle_table.h"

namespace settings {

int32_t KeyHandleTable::Add(const KeyHandle& handle) {
  // Post-increment: the first handle is 1, then 2, and so on; a number is never handed out twice.
  const int32_t number = next_++;
  open_.emplace(number, handle);
  return number;
}

std::optional<KeyHandle> KeyHandleTable::Find(int32_t handle) const {
  auto it = open_.find(handle);
  if (it == open_.end()) return std::nullopt;
  return it->second;
}

bool KeyHandleTable::Close(int32_t handle) { return open_.erase(handle) > 0; }

void KeyHandleTable::CloseAllOf(const SettingsTree* tree) {
  std::erase_if(open_, [tree](const auto& entry) { return entry.second.tree == tree; });
}

}  // namespace settings
