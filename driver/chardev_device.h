// Character-device back end: a kernel driver reached with ioctl().
//
// The device is opened for neither reading nor writing (Linux access mode 3:
// read and write permission are checked, the descriptor serves ioctl only). One
// buffer, as large as the larger of input and output, carries the input in and
// the output back; the ioctl returns the number of output bytes, or fails with
// the driver's errno.
#pragma once

#include <string>

#include "driver/device_connector.h"

namespace driver {

class CharDeviceConnector : public DeviceConnector {
 public:
  explicit CharDeviceConnector(std::string devicePath);
  int Open(std::unique_ptr<DeviceBackend>* connection) override;

 private:
  std::string devicePath_;
};

}  // namespace driver
