/*
 * Builds the one log line about driver discovery. When the driver has a device path, it reports
 * success at info level, adding the settings key path if there is one. Otherwise it walks the
 * candidate directories, skips repeats and marks only the first existing directory as tried.
 * Looked explains each directory, and the advice on what to do is appended, at warning level.
 */
#include "VexoSrv/core/driver_discovery_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vexosrv {

namespace {

using Driver = driver::CInterfaceBrivanorDriver;

constexpr const char* kWhatToDo =
    "; the engine looks for a driver only when its Application is made (at the first client, or at start "
    "with -Service): start the driver (kdrv22a-sim serve) first, then let the engine end and start again";

// What one candidate directory holds, as discovery saw it.
std::string Looked(const std::string& directory, bool used, const Driver& driver) {
  // The checks go from the plainest cause to the driver's own error: the path cannot be examined,
  // it is not a directory, it was not tried, and only then the driver's last error for the
  // directory that was tried.
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) return directory + " (" + std::strerror(errno) + ")";
  if (!S_ISDIR(info.st_mode)) return directory + " (not a directory)";
  if (!used) return directory + " (not tried)";
  // Device-not-found together with EACCES is reported as a directory refused because others can
  // write to it.
  if (driver.LastError() == Driver::kErrorDeviceNotFound && driver.LastSystemError() == EACCES) {
    return directory + " (not trusted: another user can write to it)";
  }
  if (driver.LastError() == Driver::kErrorNoDeviceList) {
    return directory + " (cannot be read: " + driver.SystemErrorText() + ")";
  }
  return directory + " (no device of this codec in it)";
}

}  // namespace

DiscoveryReport DescribeDiscovery(const Driver& driver, const std::vector<std::string>& candidates) {
  if (!driver.DevicePath().empty()) {
    std::string text = "found the codec's driver: device " + driver.DevicePath();
    if (!driver.DriverClassKeyPath().empty()) text += ", driver settings " + driver.DriverClassKeyPath();
    return {LogLevel::kInfo, text};
  }
  std::string looked;
  bool usedOne = false;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string& directory = candidates[i];
    // The device directory variable often names the runtime default itself.
    if (std::find(candidates.begin(), candidates.begin() + static_cast<long>(i), directory) !=
        candidates.begin() + static_cast<long>(i)) {
      continue;
    }
    struct stat info {};
    // Discovery uses the first candidate that is a directory and stops there.
    const bool used = !usedOne && ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    usedOne = usedOne || used;
    looked += (looked.empty() ? "" : ", ") + Looked(directory, used, driver);
  }
  // An empty candidate list still produces a complete line.
  if (looked.empty()) looked = "no device directory named";
  return {LogLevel::kWarning, "no codec device found: looked in " + looked + kWhatToDo};
}

}  // namespace vexosrv
