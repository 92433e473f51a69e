// Socket back end: a device served over an AF_UNIX/SOCK_SEQPACKET socket, one
// connection per request (see socket_framing.h for the messages).
//
// Every step waits only until the request's deadline: the connect (a server that
// stopped accepting leaves its queue full), the send and the wait for the reply.
// A request given up on closes its connection, so the device's late answer goes
// nowhere and the next request, on a connection of its own, never sees it.
#pragma once

#include <string>

#include "driver/device_connector.h"

namespace driver {

class SocketDeviceConnector : public DeviceConnector {
 public:
  explicit SocketDeviceConnector(std::string socketPath);
  // Connects; the connect's errno on failure (ENAMETOOLONG for a path that does
  // not fit a socket address, ETIMEDOUT when the deadline passed first).
  int Open(std::unique_ptr<DeviceBackend>* connection, Clock::time_point deadline) override;

 private:
  std::string socketPath_;
};

}  // namespace driver
