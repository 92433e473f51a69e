// In-process back end: requests go straight to a DeviceBackend object living in
// this process (the simulated codec in unit tests). Opening always succeeds while
// a device is attached; without one it fails like a missing device (ENOENT).
#pragma once

#include <memory>

#include "driver/device_connector.h"

namespace driver {

class InProcessDeviceConnector : public DeviceConnector {
 public:
  explicit InProcessDeviceConnector(std::shared_ptr<DeviceBackend> device);
  // The device answers on the caller's thread: there is nothing to wait for.
  int Open(std::unique_ptr<DeviceBackend>* connection, Clock::time_point deadline) override;

 private:
  std::shared_ptr<DeviceBackend> device_;
};

}  // namespace driver
