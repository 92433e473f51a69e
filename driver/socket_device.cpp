#include "driver/socket_device.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "driver/socket_framing.h"

namespace driver {

namespace {

// One connected socket; closing it ends the request.
class SocketDeviceConnection : public DeviceBackend {
 public:
  explicit SocketDeviceConnection(int fd) : fd_(fd) {}
  ~SocketDeviceConnection() override { ::close(fd_); }
  SocketDeviceConnection(const SocketDeviceConnection&) = delete;
  SocketDeviceConnection& operator=(const SocketDeviceConnection&) = delete;

  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
               uint32_t* bytesReturned) override {
    if (bytesReturned) *bytesReturned = 0;
    if (in.size() > kMaxFramePayload) return EINVAL;
    const auto capacity = static_cast<uint32_t>(std::min(out.size(), kMaxFramePayload));
    const std::vector<uint8_t> request = EncodeFrameRequest(code, in, capacity);
    ssize_t sent;
    do {
      sent = ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A peer that went away before answering is a device error, like a missing
    // reply; other send failures keep their own errno.
    if (sent < 0) return (errno == EPIPE || errno == ECONNRESET) ? EIO : errno;
    if (static_cast<size_t>(sent) != request.size()) return EIO;

    // One byte more than the largest acceptable reply: MSG_TRUNC reports the real
    // length of a longer one, which is then refused without being looked at.
    std::vector<uint8_t> reply(kReplyHeaderSize + capacity + 1);
    ssize_t got;
    do {
      got = ::recv(fd_, reply.data(), reply.size(), MSG_TRUNC);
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
  int fd_;
};

}  // namespace

SocketDeviceConnector::SocketDeviceConnector(std::string socketPath)
    : socketPath_(std::move(socketPath)) {}

int SocketDeviceConnector::Open(std::unique_ptr<DeviceBackend>* connection) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath_.empty()) return ENOENT;
  if (socketPath_.size() >= sizeof(address.sun_path)) return ENAMETOOLONG;
  std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());

  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  *connection = std::make_unique<SocketDeviceConnection>(fd);
  return 0;
}

}  // namespace driver
