// Socket back end: a device served over an AF_UNIX/SOCK_SEQPACKET socket, one
// connection per request (see socket_framing.h for the messages).
#pragma once

#include <string>

#include "driver/device_connector.h"

namespace driver {

class SocketDeviceConnector : public DeviceConnector {
 public:
  explicit SocketDeviceConnector(std::string socketPath);
  // Connects; the connect's errno on failure (ENAMETOOLONG for a path that does
  // not fit a socket address).
  int Open(std::unique_ptr<DeviceBackend>* connection) override;

 private:
  std::string socketPath_;
};

}  // namespace driver
