/*
 * Finds and creates the suite's per-user state folder: StateDirPath prefers an absolute
 * XDG_STATE_HOME, else a home folder, which EnsureStateDir then builds one component at a time.
 */
#include "VexoSrv/core/state_dir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexosrv {
namespace {

std::filesystem::path HomeDir() {
  // HOME counts only when absolute; otherwise the real user's password entry is read into a 16 KiB
  // buffer.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path StateDirPath() {
  // A relative XDG_STATE_HOME is invalid and must be ignored.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return std::filesystem::path(state) / "brivanor";
  }
  const std::filesystem::path home = HomeDir();
  if (home.empty()) return {};
  return home / ".local" / "state" / "brivanor";
}

bool EnsureStateDir(const std::filesystem::path& dir) {
  if (dir.empty()) return false;
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    // An existing prefix (EEXIST) is passed over, so the final stat decides whether the end is a
    // directory.
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace vexosrv
