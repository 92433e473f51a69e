/*
 * Classifies what sits at a socket path before a server binds it. lstat, which does not follow
 * links, sorts out missing paths, non-sockets and sockets of another user. A trial connect then
 * tells a served socket from a leftover one. SocketRefusal turns the states that block a bind into
 * a message.
 */
#include "simulator/socket_probe.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kdrv22a_sim {

SocketState ProbeSocket(const std::filesystem::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return SocketState::kAbsent;
  if (!S_ISSOCK(st.st_mode) || st.st_uid != getuid()) return SocketState::kForeign;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string p = path.string();
  // sun_path must hold the path and its terminating NUL, so a path as long as the buffer is
  // refused.
  if (p.size() >= sizeof(address.sun_path)) return SocketState::kForeign;
  std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
  const int s = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (s < 0) return SocketState::kForeign;
  const bool accepted = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  // A full backlog (EAGAIN) still means somebody listens there.
  const bool listening = accepted || errno == EAGAIN;
  close(s);
  return listening ? SocketState::kLive : SocketState::kStale;
}

std::string SocketRefusal(const std::filesystem::path& path, SocketState state) {
  switch (state) {
    case SocketState::kLive:
      return path.string() + " is in use by a running kdrv22a-sim: stop that one first, or give another --dir";
    case SocketState::kForeign:
      return path.string() + " exists and is not a socket of ours: remove it or give another --dir";
    case SocketState::kAbsent:
    case SocketState::kStale: break;
  }
  return {};
}

}  // namespace kdrv22a_sim
