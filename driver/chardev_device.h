// Character-device back end: a kernel driver reached with ioctl().
//
// The device is opened for neither reading nor writing (Linux access mode 3:
// read and write permission are checked, the descriptor serves ioctl only). One
// buffer, as large as the larger of input and output, carries the input in and
// the output back; the ioctl returns the number of output bytes, or fails with
// the driver's errno.
//
// The kernel offers no time limit on an open or an ioctl, so both run on the
// worker thread of a TimedCall and the caller waits only until the request's
// deadline. A driver stuck in a request keeps that thread; until it lets go,
// further requests fail at once with ETIMEDOUT.
#pragma once

#include <memory>
#include <string>

#include "driver/device_connector.h"
#include "driver/timed_call.h"

namespace driver {

class CharDeviceConnector : public DeviceConnector {
 public:
  explicit CharDeviceConnector(std::string devicePath);
  int Open(std::unique_ptr<DeviceBackend>* connection, Clock::time_point deadline) override;

 private:
  std::string devicePath_;
  std::shared_ptr<TimedCall> calls_ = std::make_shared<TimedCall>();
};

}  // namespace driver
