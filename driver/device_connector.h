// Opening a device for one request. The channel opens the device, sends a single
// request on the returned connection and closes it again by destroying the
// connection, so a driver that restarts is reached by the next request, and an
// answer that comes too late can never be taken for the answer to a later request.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "driver/device_backend.h"

namespace driver {

class DeviceConnector {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~DeviceConnector() = default;

  // Opens the device. Returns 0 and sets *connection, or a positive platform
  // error number (the open's errno) and leaves *connection empty. Neither the open
  // nor the request on the connection waits past `deadline` where the back end can
  // help it: a device that has not answered by then fails with ETIMEDOUT.
  virtual int Open(std::unique_ptr<DeviceBackend>* connection, Clock::time_point deadline) = 0;
};

// The one place a back end is chosen: a socket at `devicePath` is served by the
// socket back end; anything else (a character device, or a path that is empty or
// missing, whose open then fails) by the character-device back end.
std::unique_ptr<DeviceConnector> MakeDeviceConnector(const std::string& devicePath);

}  // namespace driver
