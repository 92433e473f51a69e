// A file this process made, remembered by its inode: at the end only that file
// is removed, never whatever another process has since put at the same path.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace kdrv22a_sim {

class OwnedPath {
 public:
  OwnedPath() = default;
  // Remembers what is at `path` now (call it right after making the file).
  explicit OwnedPath(std::filesystem::path path);

  // Unlinks the path when it still holds the file remembered; true when it did.
  bool Remove();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool known_ = false;
};

}  // namespace kdrv22a_sim
