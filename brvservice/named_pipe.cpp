/*
 * Runs the command pipe over a Unix SOCK_SEQPACKET socket. As a client, Init just connects. As a
 * server, Init clears a dead socket file, binds under a 0177 umask, listens and starts a listener
 * thread. Listen polls the socket and the wake eventfd and accepts one connection at a time. Serve
 * checks the peer's uid, reads one message and calls the callback. Close clears listening_ and
 * writes the eventfd so the poll returns, then joins the thread and removes the socket file if
 * this end is the server.
 */
#include "brvservice/named_pipe.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace brvservice {

namespace {

bool MakeAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // An empty path (no XDG_RUNTIME_DIR) is refused, and so is one that would not fit in sun_path
  // together with its terminating zero.
  if (path.empty() || path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A socket file left by a server that has gone refuses connections; a live one is
// another service's pipe and stays.
bool RemoveStaleSocket(const sockaddr_un& address) {
  struct stat info {};
  // No file at the path means nothing to remove, and the bind may go ahead.
  if (::lstat(address.sun_path, &info) != 0) return true;
  // A file that is not a socket is left alone, and Init fails.
  if (!S_ISSOCK(info.st_mode)) return false;
  const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool live = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  // Only a socket that refused the probe is unlinked; if the unlink fails, Init fails too.
  return !live && ::unlink(address.sun_path) == 0;
}

}  // namespace

std::string cNamedPipe::PathFor(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return "";
  return std::string(runtime) + "/" + name;
}

int cNamedPipe::Init(const std::string& name, bool server, Callback callback, void* context) {
  if (open_) return kAlreadyOpen;
  name_ = name;
  path_ = PathFor(name);
  server_ = server;
  callback_ = callback;
  context_ = context;
  // open_ is set before any step can fail, so even a failed Init makes later Init calls return
  // kAlreadyOpen.
  open_ = true;

  sockaddr_un address{};
  if (!MakeAddress(path_, &address)) return kCannotOpen;
  handle_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (handle_ < 0) return kCannotOpen;
  if (!server) {
    if (::connect(handle_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(handle_);
      handle_ = -1;
      return kCannotOpen;
    }
    return kOk;
  }
  // The socket is made 0600 from the start: the mask is the process's, but nothing
  // else in this process makes files while the pipe starts.
  bool made = RemoveStaleSocket(address);
  if (made) {
    const mode_t mask = ::umask(0177);
    made = ::bind(handle_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
  }
  made = made && ::chmod(path_.c_str(), 0600) == 0 && ::listen(handle_, SOMAXCONN) == 0;
  if (!made) {
    ::close(handle_);
    handle_ = -1;
    return kCannotOpen;
  }
  // Without a callback the socket stays bound and listening but nothing ever accepts on it.
  if (callback_ == nullptr) return kNoListener;
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_ < 0) return kNoListener;
  // Set before the thread starts, so its loop does not exit at the first check.
  listening_ = true;
  try {
    listener_ = std::thread([this] { Listen(); });
  } catch (const std::system_error&) {
    listening_ = false;
    return kNoListener;
  }
  return kOk;
}

void cNamedPipe::Listen() {
  log_.Trace("beginning callback loop.\n");
  while (listening_) {
    pollfd waits[2] = {{handle_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A wake from Close ends the loop, even if a connection is waiting at that moment.
    if (waits[1].revents != 0 || !listening_) break;
    const int connection = ::accept4(handle_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Serve(connection);
    ::close(connection);
  }
  log_.Trace("exiting callback loop.\n");
}

void cNamedPipe::Serve(int connection) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // SO_PEERCRED gives the connecting process's credentials; any uid other than this process's
  // effective uid is dropped unread.
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
    log_.Trace("refused a client of another user (uid " + std::to_string(peer.uid) + ")\n");
    return;
  }
  // A client that connects and never writes must not hold the pipe for everyone.
  const timeval wait{1, 0};
  (void)::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[kMaxMessage + 1];
  // One recv takes one whole seqpacket message. The socket drops any bytes beyond kMaxMessage,
  // which leaves room for the zero written next.
  const ssize_t got = ::recv(connection, buffer, kMaxMessage, 0);
  // A client that closed without writing, a one-second timeout or an error ends the connection
  // without a callback.
  if (got <= 0) return;
  buffer[got] = '\0';
  log_.Trace("call the callback function.\n");
  callback_(context_, buffer, static_cast<size_t>(got));
}

int cNamedPipe::Write(const void* bytes, size_t length) {
  if (handle_ < 0) return kWriteFailed;
  // MSG_NOSIGNAL turns a vanished server into an error return instead of SIGPIPE. A partial send
  // counts as a failure.
  const ssize_t sent = ::send(handle_, bytes, length, MSG_NOSIGNAL);
  return sent >= 0 && static_cast<size_t>(sent) == length ? kOk : kWriteFailed;
}

int cNamedPipe::Read(void* buffer, size_t capacity, size_t* length) {
  *length = 0;
  if (handle_ < 0) return kReadFailed;
  const ssize_t got = ::recv(handle_, buffer, capacity, 0);
  if (got < 0) return kReadFailed;
  *length = static_cast<size_t>(got);
  return kOk;
}

void cNamedPipe::Close() {
  // Cleared before the wake, so the thread leaves even if it is between two polls.
  listening_ = false;
  if (wake_ >= 0) {
    const uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
  }
  if (listener_.joinable()) listener_.join();
  if (wake_ >= 0) ::close(wake_);
  wake_ = -1;
  if (handle_ >= 0) {
    ::close(handle_);
    if (server_) ::unlink(path_.c_str());
  }
  handle_ = -1;
}

}  // namespace brvservice
