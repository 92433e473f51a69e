// Serves a simulated device over AF_UNIX/SOCK_SEQPACKET sockets: the device
// socket takes one framed request per connection and answers once (or closes
// without answering while the device is stopped); the control socket takes
// one text command per connection and answers with text. Only peers running
// as the same user are served.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "simulator/card/simulated_card.h"
#include "simulator/owned_path.h"
#include "simulator/simulated_device.h"

namespace kdrv22a_sim {

class DeviceServer {
 public:
  // `card`, when given, also answers its card and mixer commands on the
  // control socket; not owned.
  DeviceServer(SimulatedDevice& device, std::filesystem::path devicePath,
               std::filesystem::path controlPath, SimulatedCard* card = nullptr);
  ~DeviceServer();
  DeviceServer(const DeviceServer&) = delete;
  DeviceServer& operator=(const DeviceServer&) = delete;

  // Creates both sockets (mode 0600), replacing only stale ones: a socket another
  // server still accepts on is refused. Returns an empty string or the error.
  std::string Listen();
  // Serves until `quit` becomes true (checked at least every 200 ms).
  void Run(const std::atomic<bool>& quit);

 private:
  void ServeRequest(int connection);
  void ServeControl(int connection);

  SimulatedDevice& device_;
  SimulatedCard* card_;
  std::filesystem::path devicePath_;
  std::filesystem::path controlPath_;
  int deviceSocket_ = -1;
  int controlSocket_ = -1;
  OwnedPath ownedDevice_;
  OwnedPath ownedControl_;
  uid_t user_;  // only peers running as this user are served
  // One request at a time: the receive buffer is made once, not per request.
  std::vector<uint8_t> request_;
};

// Sends one control command to a running daemon; returns the answer's
// success and fills *answer.
bool SendControlCommand(const std::filesystem::path& controlPath, const std::string& command,
                        std::string* answer);

}  // namespace kdrv22a_sim
