#include "driver/chardev_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "driver/command_set.h"

namespace driver {

namespace {

constexpr int kIoctlOnlyAccess = 3;  // O_RDONLY|O_WRONLY bits both set
constexpr size_t kMaxIoctlBuffer = 65536;

class CharDeviceConnection : public DeviceBackend {
 public:
  explicit CharDeviceConnection(int fd) : fd_(fd) {}
  ~CharDeviceConnection() override { ::close(fd_); }
  CharDeviceConnection(const CharDeviceConnection&) = delete;
  CharDeviceConnection& operator=(const CharDeviceConnection&) = delete;

  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
               uint32_t* bytesReturned) override {
    if (bytesReturned) *bytesReturned = 0;
    const size_t size = std::max(in.size(), out.size());
    if (size > kMaxIoctlBuffer) return EINVAL;
    std::vector<uint8_t> buffer(std::max<size_t>(size, 1));
    std::copy(in.begin(), in.end(), buffer.begin());
    int rc;
    do {
      rc = ::ioctl(fd_, static_cast<unsigned long>(code), buffer.data());
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return errno;
    const size_t returned = std::min(static_cast<size_t>(rc), out.size());
    std::copy_n(buffer.begin(), returned, out.begin());
    if (bytesReturned) *bytesReturned = static_cast<uint32_t>(returned);
    return 0;
  }

 private:
  int fd_;
};

}  // namespace

CharDeviceConnector::CharDeviceConnector(std::string devicePath)
    : devicePath_(std::move(devicePath)) {}

int CharDeviceConnector::Open(std::unique_ptr<DeviceBackend>* connection) {
  // An existing device only: no O_CREAT, and nothing but a character device.
  const int fd = ::open(devicePath_.c_str(), kIoctlOnlyAccess | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
    ::close(fd);
    return ENODEV;
  }
  *connection = std::make_unique<CharDeviceConnection>(fd);
  return 0;
}

}  // namespace driver
