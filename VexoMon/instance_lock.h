// One monitor per login session: an exclusive lock on a file in the user's
// runtime folder whose name holds a fixed identifier and the session's id. The
// lock lives as long as the process (the kernel lets it go however it ends).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vexomon {

class InstanceLock {
 public:
  // "VexoMon-{...}-<session>.lock"; characters other than letters, digits, '-'
  // and '_' in the session's id become '_', so the id never names another folder.
  static std::string FileName(std::string_view session);
  // $XDG_RUNTIME_DIR, else /run/user/<uid>.
  static std::filesystem::path RuntimeFolder();
  // The session's id: $XDG_SESSION_ID, else the one the system gives this
  // process, else "none".
  static std::string CurrentSession();

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this process now holds the session's lock. False when another
  // process holds it, or when the file cannot be opened (another user's file:
  // access denied counts as "already running").
  bool Acquire(const std::filesystem::path& file);

 private:
  int fd_ = -1;
};

}  // namespace vexomon
