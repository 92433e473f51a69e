/*
 * Sets up the simulator's listening sockets. FillAddress builds the AF_UNIX address. ListenOn
 * probes the path, unlinks only a stale socket, binds under a tight umask and starts listening.
 * SamePeerUser compares a connected peer's kernel-reported user id with the one given.
 */
#include "simulator/listening_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "simulator/socket_probe.h"

namespace kdrv22a_sim {

bool FillAddress(const std::filesystem::path& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  const std::string p = path.string();
  // The path and its terminating NUL must both fit in sun_path, so a path exactly as long as the
  // buffer is refused.
  if (p.size() >= sizeof(address->sun_path)) return false;
  std::memcpy(address->sun_path, p.c_str(), p.size() + 1);
  return true;
}

std::string ListenOn(const std::filesystem::path& path, int* fd, OwnedPath* owned) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) return "socket path too long: " + path.string();
  const SocketState state = ProbeSocket(path);
  if (const std::string refusal = SocketRefusal(path, state); !refusal.empty()) return refusal;
  // A socket left behind by an earlier run that nobody serves any more may go.
  if (state == SocketState::kStale) unlink(path.c_str());
  int s = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (s < 0) return std::string("socket: ") + std::strerror(errno);
  mode_t old = umask(0177);  // the socket is born 0600
  int rc = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  // errno is captured right after bind, before umask is restored, so the message reports bind's
  // own error.
  int bindErrno = errno;
  umask(old);
  if (rc != 0) {
    close(s);
    return "bind " + path.string() + ": " + std::strerror(bindErrno);
  }
  *owned = OwnedPath(path);
  chmod(path.c_str(), 0600);
  // The socket file is owned from here on, so a listen failure unlinks exactly the file this call
  // made.
  if (listen(s, 16) != 0) {
    close(s);
    owned->Remove();
    return std::string("listen: ") + std::strerror(errno);
  }
  *fd = s;
  return {};
}

bool SamePeerUser(int connection, uid_t user) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == user;
}

}  // namespace kdrv22a_sim
