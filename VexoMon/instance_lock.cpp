/*
 * Builds the lock file's path from the runtime folder and the session id. It holds a non-blocking
 * exclusive flock on that file through the descriptor kept in fd_, and closing that descriptor in
 * the destructor releases the lock.
 */
#include "VexoMon/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <systemd/sd-login.h>
#include <unistd.h>

#include <cstdlib>

namespace vexomon {

namespace {

// Fixed for the program: two builds of it never run side by side in one session.
constexpr std::string_view kGuard = "VexoMon-{5E0B7C1A-93D4-4F2E-A6B8-1C7D2E9F40A3}";

}  // namespace

std::string InstanceLock::FileName(std::string_view session) {
  std::string name(kGuard);
  name += '-';
  for (const char c : session) {
    // Only ASCII letters, digits, '-' and '_' pass, so e.g. a session id "c2/x" becomes "c2_x".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  return name + ".lock";
}

std::filesystem::path InstanceLock::RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative or empty value is ignored in favour of the per-uid default.
  if (runtime != nullptr && runtime[0] == '/') return runtime;
  return "/run/user/" + std::to_string(::getuid());
}

std::string InstanceLock::CurrentSession() {
  const char* id = std::getenv("XDG_SESSION_ID");
  if (id != nullptr && id[0] != '\0') return id;
  char* session = nullptr;
  if (sd_pid_get_session(0, &session) >= 0 && session != nullptr) {
    std::string found(session);
    // sd_pid_get_session allocates the string, so it is copied and then freed.
    std::free(session);
    return found;
  }
  return "none";
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::Acquire(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // LOCK_NB makes a lock held by another process fail at once instead of waiting.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace vexomon
