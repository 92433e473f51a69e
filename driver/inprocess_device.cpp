#include "driver/inprocess_device.h"

#include <cerrno>

namespace driver {

namespace {

// A per-request handle onto the shared device; it keeps the device alive while
// the request runs.
class InProcessConnection : public DeviceBackend {
 public:
  explicit InProcessConnection(std::shared_ptr<DeviceBackend> device) : device_(std::move(device)) {}
  int Transact(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
               uint32_t* bytesReturned) override {
    return device_->Transact(code, in, out, bytesReturned);
  }

 private:
  std::shared_ptr<DeviceBackend> device_;
};

}  // namespace

InProcessDeviceConnector::InProcessDeviceConnector(std::shared_ptr<DeviceBackend> device)
    : device_(std::move(device)) {}

int InProcessDeviceConnector::Open(std::unique_ptr<DeviceBackend>* connection, Clock::time_point) {
  if (!device_) return ENOENT;
  *connection = std::make_unique<InProcessConnection>(device_);
  return 0;
}

}  // namespace driver
