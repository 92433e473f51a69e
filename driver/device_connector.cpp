/*
 * Picks a connector by path: a path stat reports as a socket gets the socket back end, and any
 * other, empty or missing path gets the character-device one.
 */
#include "driver/device_connector.h"

#include <sys/stat.h>

#include "driver/chardev_device.h"
#include "driver/socket_device.h"

namespace driver {

std::unique_ptr<DeviceConnector> MakeDeviceConnector(const std::string& devicePath) {
  struct stat info {};
  if (!devicePath.empty() && ::stat(devicePath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
    return std::make_unique<SocketDeviceConnector>(devicePath);
  }
  return std::make_unique<CharDeviceConnector>(devicePath);
}

}  // namespace driver
