#include "driver/driver_software_key.h"

#include <sys/stat.h>

#include <vector>

#include "driver/device_directory.h"

namespace driver {

namespace {

// Relative paths would depend on the caller's working directory, so only an
// absolute path to an existing regular file counts as an opened key.
bool KeyOpens(const std::string& path) {
  struct stat info {};
  return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &info) == 0 &&
         S_ISREG(info.st_mode);
}

}  // namespace

DriverSoftwareKey FindDriverSoftwareKey() {
  const std::optional<std::string> directory = FindDeviceDirectory();
  if (!directory) return {};
  return FindDriverSoftwareKey(*directory);
}

DriverSoftwareKey FindDriverSoftwareKey(const std::string& deviceDirectory) {
  if (deviceDirectory.empty() || CheckDirectoryTrusted(deviceDirectory) != 0) return {};
  std::vector<DeviceEntry> devices;
  if (ListDevices(deviceDirectory, &devices) != 0) return {};
  for (const DeviceEntry& device : devices) {
    if (device.hasManufacturer && ManufacturerMatches(device.manufacturer) &&
        KeyOpens(device.driverKey)) {
      return {true, device.driverKey};
    }
  }
  return {};
}

}  // namespace driver
