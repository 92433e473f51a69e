/*
 * Pins a path to the device and inode found at construction; Remove unlinks it only while it still
 * names that file, and it tries at most once.
 */
#include "simulator/owned_path.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kdrv22a_sim {

OwnedPath::OwnedPath(std::filesystem::path path) : path_(std::move(path)) {
  struct stat st {};
  if (lstat(path_.c_str(), &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
    known_ = true;
  }
}

bool OwnedPath::Remove() {
  if (!known_) return false;
  known_ = false;
  struct stat st {};
  if (lstat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_) return false;
  return unlink(path_.c_str()) == 0;
}

}  // namespace kdrv22a_sim
