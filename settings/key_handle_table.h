#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "settings/settings_tree.h"

namespace settings {

// An open key: which tree, which key, and whether it was opened for writing.
struct KeyHandle {
  SettingsTree* tree = nullptr;
  KeyId key = 0;
  bool writable = false;
};

// Small integer handles for open keys. Numbers are never reused while the table
// lives, so a handle closed twice cannot close someone else's key; whatever is
// still open goes with the table.
class KeyHandleTable {
 public:
  int32_t Add(const KeyHandle& handle);
  std::optional<KeyHandle> Find(int32_t handle) const;
  bool Close(int32_t handle);
  // Closes every handle into `tree` (it is about to go away).
  void CloseAllOf(const SettingsTree* tree);
  size_t OpenCount() const { return open_.size(); }

 private:
  std::map<int32_t, KeyHandle> open_;
  int32_t next_ = 1;
};

}  // namespace settings
