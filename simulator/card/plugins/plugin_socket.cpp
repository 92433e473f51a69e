/*
 * Gives the plug-ins plain POSIX access to the simulator: seqpacket connections, sends and
 * receives bounded by a poll timeout, one-shot text commands on the control socket, and a hangup
 * check that does not block.
 */
#include "simulator/card/plugins/plugin_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace brivanor_card {

int ConnectSeqpacket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, which the copy below includes.
  if (path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    // close may overwrite errno, so connect's error is put back for the caller.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

long ReceiveWithin(int fd, void* buffer, unsigned long size, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  // A timeout gives -1 without setting errno; after a successful poll, recv need not block.
  if (ready <= 0) return -1;
  return recv(fd, buffer, size, MSG_DONTWAIT);
}

long SendWithin(int fd, const void* data, unsigned long size, std::chrono::milliseconds timeout) {
  for (;;) {
    const long sent = send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    // Only a full buffer (EAGAIN) waits for room, and each wait gets the whole timeout again.
    if (sent >= 0 || (errno != EAGAIN && errno != EINTR)) return sent;
    if (errno == EINTR) continue;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return -1;
  }
}

bool ControlCommand(const std::string& controlPath, const std::string& command, std::string* answer) {
  answer->clear();
  const int fd = ConnectSeqpacket(controlPath);
  if (fd < 0) return false;
  if (send(fd, command.data(), command.size(), MSG_NOSIGNAL) < 0) {
    close(fd);
    return false;
  }
  // Closing the write side ends the command; the loop then reads until the simulator closes or 2 s
  // pass with no data.
  shutdown(fd, SHUT_WR);
  std::string text;
  std::vector<char> buffer(65536);
  for (;;) {
    const long got = ReceiveWithin(fd, buffer.data(), buffer.size(), std::chrono::milliseconds(2000));
    if (got <= 0) break;
    text.append(buffer.data(), static_cast<size_t>(got));
  }
  close(fd);
  const size_t newline = text.find('\n');
  *answer = newline == std::string::npos ? std::string() : text.substr(newline + 1);
  // E.g. "ok\nline\n" gives true with answer "line\n"; any other first line gives false.
  return text.rfind("ok\n", 0) == 0;
}

bool PeerOpen(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  if (poll(&p, 1, 0) < 0) return errno == EINTR;
  return (p.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) == 0;
}

}  // namespace brivanor_card
