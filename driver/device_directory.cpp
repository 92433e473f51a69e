/*
 * Finds the directory where drivers publish device nodes, checks its owner and write permissions,
 * and lists its entries with optional NAME.info metadata. Candidates are tried in order, and the
 * first that is a directory wins. ListDevices keeps only sockets and character devices, in name
 * order, and fills manufacturer and driverKey from each info file. ManufacturerMatches can then
 * test the manufacturer it reads.
 */
#include "driver/device_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <strings.h>

namespace driver {

namespace {

constexpr std::string_view kMaker = "Brivanor";
constexpr std::string_view kInfoSuffix = ".info";
// Reading stops once this many bytes are consumed, though the line that crosses the limit is still
// parsed.
constexpr std::streamsize kMaxInfoBytes = 65536;

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Strips spaces, tabs and carriage returns at both ends, so CRLF files parse like LF ones and an
// all-blank line becomes empty.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Reads NAME.info if it is a regular file; unknown keys and comment lines are
// ignored so drivers can publish more than the channel needs.
void ReadInfo(const std::string& infoPath, DeviceEntry* entry) {
  struct stat info {};
  if (::stat(infoPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  std::ifstream in(infoPath);
  std::string line;
  std::streamsize total = 0;
  while (total < kMaxInfoBytes && std::getline(in, line)) {
    total += static_cast<std::streamsize>(line.size()) + 1;
    const std::string_view view = Trim(line);
    if (view.empty() || view.front() == '#') continue;
    const auto eq = view.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(view.substr(0, eq));
    const std::string_view value = Trim(view.substr(eq + 1));
    // A repeated key overwrites the earlier value, and an empty manufacturer value clears
    // hasManufacturer.
    if (key == "manufacturer") {
      entry->manufacturer = std::string(value);
      entry->hasManufacturer = !value.empty();
    } else if (key == "driver_key") {
      entry->driverKey = std::string(value);
    }
  }
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::vector<std::string> DeviceDirectoryCandidates() {
  std::vector<std::string> candidates;
  // An empty variable counts as unset and adds no candidate.
  if (const char* env = std::getenv("KDRV22A_DEVICE_DIR"); env && *env) candidates.emplace_back(env);
  candidates.emplace_back("/run/kdrv22a");
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    candidates.push_back(std::string(runtime) + "/kdrv22a");
  }
  return candidates;
}

std::optional<std::string> FindDeviceDirectory() {
  for (const std::string& candidate : DeviceDirectoryCandidates()) {
    if (IsDirectory(candidate)) return candidate;
  }
  return std::nullopt;
}

int CheckDirectoryTrusted(const std::string& directory) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  // Requires the owner to be the effective user or root and no group or other write bit. stat
  // follows symlinks, so the target is what gets checked.
  if (info.st_uid != ::geteuid() && info.st_uid != 0) return EACCES;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return EACCES;
  return 0;
}

int ListDevices(const std::string& directory, std::vector<DeviceEntry>* devices) {
  devices->clear();
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return errno;
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    // Info files are skipped here and read per device below, so they never appear as devices.
    if (name == "." || name == ".." || EndsWith(name, kInfoSuffix)) continue;
    names.emplace_back(name);
  }
  ::closedir(dir);
  // Sorting makes the result independent of readdir's order.
  std::sort(names.begin(), names.end());

  for (const std::string& name : names) {
    DeviceEntry entry;
    entry.name = name;
    entry.path = directory + "/" + name;
    struct stat info {};
    // Entries that vanish or fail stat are dropped silently. The function still returns 0 even if
    // none remain.
    if (::stat(entry.path.c_str(), &info) != 0) continue;
    if (!S_ISSOCK(info.st_mode) && !S_ISCHR(info.st_mode)) continue;
    ReadInfo(entry.path + std::string(kInfoSuffix), &entry);
    devices->push_back(std::move(entry));
  }
  return 0;
}

// Case-insensitive prefix test: any string that starts with the maker name in any letter case
// matches, whatever follows, and a shorter string never does.
bool ManufacturerMatches(std::string_view manufacturer) {
  return manufacturer.size() >= kMaker.size() &&
         ::strncasecmp(manufacturer.data(), kMaker.data(), kMaker.size()) == 0;
}

}  // namespace driver
