#include "driver/socket_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "driver/socket_framing.h"

namespace driver {

namespace {

using Clock = DeviceConnector::Clock;

// What is left until `deadline`, never less than one millisecond so that a
// descriptor wait is not taken for "no limit".
std::chrono::milliseconds Remaining(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return std::max(left, std::chrono::milliseconds(1));
}

// A blocking connect on a local socket waits for room in the server's queue at
// most this long, then fails with EAGAIN.
void LimitConnectWait(int fd, Clock::time_point deadline) {
  const auto left = Remaining(deadline);
  timeval limit{};
  limit.tv_sec = static_cast<time_t>(left.count() / 1000);
  limit.tv_usec = static_cast<suseconds_t>((left.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

bool Passed(Clock::time_point deadline) { return Clock::now() >= deadline; }

// 0 once `fd` is ready for `events` (or has an error or hung up, which the next
// call reports), ETIMEDOUT when the deadline passes first.
int WaitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(Remaining(deadline).count()));
    if (ready > 0) return 0;
    if (ready < 0 && errno != EINTR) return errno;
    if (Passed(deadline)) return ETIMEDOUT;
  }
}

// A server whose queue is full: wait for room as a blocking connect does, but
// not past the deadline. Only this rare path pays for the extra calls.
int ConnectWhenThereIsRoom(int fd, const sockaddr_un& address, Clock::time_point deadline) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  int rc;
  do {
    LimitConnectWait(fd, deadline);
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (rc < 0 && errno == EINTR && !Passed(deadline));
  if (rc < 0) return (errno == EAGAIN || errno == EINTR) ? ETIMEDOUT : errno;
  return ::fcntl(fd, F_SETFL, flags) == 0 ? 0 : errno;
}

// One connected socket; closing it ends the request.
class SocketDeviceConnection : public DeviceBackend {
 public:
  SocketDeviceConnection(int fd, Clock::time_point deadline) : fd_(fd), deadline_(deadline) {}
  ~SocketDeviceConnection() override { ::close(fd_); }
  SocketDeviceConnection(const SocketDeviceConnection&) = delete;
  SocketDeviceConnection& operator=(const SocketDeviceConnection&) = delete;

  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
               uint32_t* bytesReturned) override {
    if (bytesReturned) *bytesReturned = 0;
    if (in.size() > kMaxFramePayload) return EINVAL;
    const auto capacity = static_cast<uint32_t>(std::min(out.size(), kMaxFramePayload));
    const std::vector<uint8_t> request = EncodeFrameRequest(code, in, capacity);
    // The socket does not block: a server that stopped reading is waited for
    // with poll, until the deadline.
    ssize_t sent;
    for (;;) {
      sent = ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
      if (sent >= 0 || (errno != EAGAIN && errno != EINTR)) break;
      if (const int waited = WaitReady(fd_, POLLOUT, deadline_); waited != 0) return waited;
    }
    // A peer that went away before answering is a device error, like a missing
    // reply; other send failures keep their own errno.
    if (sent < 0) return (errno == EPIPE || errno == ECONNRESET) ? EIO : errno;
    if (static_cast<size_t>(sent) != request.size()) return EIO;

    if (const int waited = WaitForReply(); waited != 0) return waited;
    // One byte more than the largest acceptable reply: MSG_TRUNC reports the real
    // length of a longer one, which is then refused without being looked at.
    std::vector<uint8_t> reply(kReplyHeaderSize + capacity + 1);
    ssize_t got;
    do {
      got = ::recv(fd_, reply.data(), reply.size(), MSG_TRUNC | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return EIO;  // closed without answering, or a broken connection
    if (static_cast<size_t>(got) > reply.size()) return EIO;
    const auto parsed = ParseFrameReply(std::span<const uint8_t>(reply.data(), static_cast<size_t>(got)), capacity);
    if (!parsed) return EIO;
    if (parsed->status != 0) return parsed->status;
    std::copy(parsed->output.begin(), parsed->output.end(), out.begin());
    if (bytesReturned) *bytesReturned = static_cast<uint32_t>(parsed->output.size());
    return 0;
  }

 private:
  // 0 once a reply (or the end of the connection) can be read, ETIMEDOUT when the
  // deadline passes first.
  int WaitForReply() { return WaitReady(fd_, POLLIN, deadline_); }

  int fd_;
  Clock::time_point deadline_;
};

}  // namespace

SocketDeviceConnector::SocketDeviceConnector(std::string socketPath)
    : socketPath_(std::move(socketPath)) {}

int SocketDeviceConnector::Open(std::unique_ptr<DeviceBackend>* connection, Clock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath_.empty()) return ENOENT;
  if (socketPath_.size() >= sizeof(address.sun_path)) return ENAMETOOLONG;
  std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());

  // Opened without blocking, so that a request costs no call to set a time
  // limit: a local connect either succeeds at once or finds the server's queue
  // full (EAGAIN), and only then is it waited for.
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return errno;
  int error = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    error = errno;
    if (error == EAGAIN || error == EINTR) error = ConnectWhenThereIsRoom(fd, address, deadline);
  }
  if (error != 0) {
    ::close(fd);
    return error;
  }
  *connection = std::make_unique<SocketDeviceConnection>(fd, deadline);
  return 0;
}

}  // namespace driver
