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

// The open descriptor, shared with a request that may outlive the connection.
struct OpenDevice {
  explicit OpenDevice(int descriptor) : fd(descriptor) {}
  ~OpenDevice() { ::close(fd); }
  OpenDevice(const OpenDevice&) = delete;
  OpenDevice& operator=(const OpenDevice&) = delete;
  int fd;
};

class CharDeviceConnection : public DeviceBackend {
 public:
  CharDeviceConnection(int fd, std::shared_ptr<TimedCall> calls, DeviceConnector::Clock::time_point deadline)
      : device_(std::make_shared<OpenDevice>(fd)), calls_(std::move(calls)), deadline_(deadline) {}

  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
               uint32_t* bytesReturned) override {
    if (bytesReturned) *bytesReturned = 0;
    const size_t size = std::max(in.size(), out.size());
    if (size > kMaxIoctlBuffer) return EINVAL;
    // The request owns its buffer: a driver that answers after the caller gave up
    // writes into memory nobody else uses.
    auto buffer = std::make_shared<std::vector<uint8_t>>(std::max<size_t>(size, 1));
    std::copy(in.begin(), in.end(), buffer->begin());
    const auto rc = calls_->Run(
        [device = device_, buffer, code] {
          int result;
          do {
            result = ::ioctl(device->fd, static_cast<unsigned long>(code), buffer->data());
          } while (result < 0 && errno == EINTR);
          return result < 0 ? -errno : result;
        },
        nullptr, deadline_);
    if (!rc) return ETIMEDOUT;
    if (*rc < 0) return -*rc;
    const size_t returned = std::min(static_cast<size_t>(*rc), out.size());
    std::copy_n(buffer->begin(), returned, out.begin());
    if (bytesReturned) *bytesReturned = static_cast<uint32_t>(returned);
    return 0;
  }

 private:
  std::shared_ptr<OpenDevice> device_;
  std::shared_ptr<TimedCall> calls_;
  DeviceConnector::Clock::time_point deadline_;
};

// Opens the path as a character device: a descriptor, or a negative errno.
int OpenCharacterDevice(const std::string& path) {
  // An existing device only: no O_CREAT, and nothing but a character device.
  const int fd = ::open(path.c_str(), kIoctlOnlyAccess | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
    ::close(fd);
    return -ENODEV;
  }
  return fd;
}

}  // namespace

CharDeviceConnector::CharDeviceConnector(std::string devicePath)
    : devicePath_(std::move(devicePath)) {}

int CharDeviceConnector::Open(std::unique_ptr<DeviceBackend>* connection, Clock::time_point deadline) {
  // A path that cannot name a device fails here, without a thread.
  if (devicePath_.empty()) return ENOENT;
  const auto fd = calls_->Run([path = devicePath_] { return OpenCharacterDevice(path); },
                              [](int late) {
                                if (late >= 0) ::close(late);
                              },
                              deadline);
  if (!fd) return ETIMEDOUT;
  if (*fd < 0) return -*fd;
  *connection = std::make_unique<CharDeviceConnection>(*fd, calls_, deadline);
  return 0;
}

}  // namespace driver
