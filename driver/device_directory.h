// The device directory: where codec drivers publish their devices.
//
// The directory is $KDRV22A_DEVICE_DIR, else /run/kdrv22a, else
// $XDG_RUNTIME_DIR/kdrv22a, the first that exists as a directory. Each device is
// an entry NAME (a socket or a character device) with an optional text file
// NAME.info beside it holding key=value lines:
//   manufacturer=Brivanor Semiconductor Inc.
//   driver_key=/absolute/path/driver.db
// A directory that another user could write to (group- or other-writable, or
// owned by someone other than the user or root) is not trusted: anyone could
// plant a device there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

struct DeviceEntry {
  std::string name;
  std::string path;           // directory + "/" + name
  bool hasManufacturer = false;
  std::string manufacturer;   // empty when hasManufacturer is false
  std::string driverKey;      // empty when the device names no settings tree
};

// Where a device directory may be, in the order they are tried.
std::vector<std::string> DeviceDirectoryCandidates();

// The first candidate that exists as a directory, or nothing.
std::optional<std::string> FindDeviceDirectory();

// 0 if the directory may be trusted, else a platform error number (EACCES for a
// directory others can write, or stat's errno).
int CheckDirectoryTrusted(const std::string& directory);

// The directory's devices (sockets and character devices) in name order with
// their .info data. Returns 0 or opendir's errno.
int ListDevices(const std::string& directory, std::vector<DeviceEntry>* devices);

// True when the first 8 characters of `manufacturer` equal "Brivanor" without
// regard to case.
bool ManufacturerMatches(std::string_view manufacturer);

}  // namespace driver
