// Finding the driver's software key: the settings tree the codec's driver keeps
// its driver-level settings in. On Linux it is the driver_key path a device
// publishes in its .info file; the settings library opens it.
#pragma once

#include <string>

namespace driver {

struct DriverSoftwareKey {
  bool found = false;
  std::string path;  // absolute path of the driver settings tree when found
};

// Walks the devices of the default device directory in name order; the first
// whose manufacturer text starts with "Brivanor" (any case) and whose driver_key
// names an existing file wins. A device without a manufacturer text does not
// qualify here. No (trusted) device directory: not found.
DriverSoftwareKey FindDriverSoftwareKey();
DriverSoftwareKey FindDriverSoftwareKey(const std::string& deviceDirectory);

}  // namespace driver
