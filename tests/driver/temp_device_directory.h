// A private device directory for one test: devices are real (unserved) sockets
// with optional .info files; removed again with everything in it.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace driver::testing {

class TempDeviceDirectory {
 public:
  TempDeviceDirectory() = default;
  ~TempDeviceDirectory() {
    for (int fd : fds_) ::close(fd);
  }
  TempDeviceDirectory(const TempDeviceDirectory&) = delete;
  TempDeviceDirectory& operator=(const TempDeviceDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string DevicePath(const std::string& name) const { return path_ + "/" + name; }

  // A bound SEQPACKET socket named `name`; returns its descriptor (listening when
  // `listen` is set), owned by this object.
  int AddSocket(const std::string& name, bool listen = false) {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string full = DevicePath(name);
    std::strncpy(address.sun_path, full.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) std::abort();
    if (listen && ::listen(fd, 16) != 0) std::abort();
    fds_.push_back(fd);
    return fd;
  }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(DevicePath(name)) << text;
  }

  // A socket device with a .info naming `manufacturer` (and a driver key if given).
  void AddDevice(const std::string& name, const std::string& manufacturer,
                 const std::string& driverKey = {}) {
    AddSocket(name);
    std::string info = "manufacturer=" + manufacturer + "\n";
    if (!driverKey.empty()) info += "driver_key=" + driverKey + "\n";
    WriteFile(name + ".info", info);
  }

  void Chmod(mode_t mode) { ::chmod(path_.c_str(), mode); }

 private:
  test_support::TempDir dir_{"kdrv22a-test-"};
  const std::string path_ = dir_.path().string();
  std::vector<int> fds_;
};

}  // namespace driver::testing
