// The one operation every device back end offers: send one control request to an
// open device and collect its answer.
//
// Implemented by the connection objects of the channel's own back ends (socket,
// character device) and by the in-process simulated codec, so that a
// CInterfaceBrivanorDriver can be handed a device without any socket in tests.
#pragma once

#include <cstdint>
#include <span>

namespace driver {

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;

  // Sends request `code` with `in` as its input buffer. On success returns 0, has
  // written at most out.size() bytes to `out` and stores their count in
  // *bytesReturned. On failure returns a positive platform error number (errno
  // style: EINVAL for a malformed request, EIO for a device error); `out` is then
  // left as it was and *bytesReturned is 0. bytesReturned may be null.
  virtual int Transact(uint32_t code, std::span<const uint8_t> in,
                       std::span<uint8_t> out, uint32_t* bytesReturned) = 0;
};

}  // namespace driver
