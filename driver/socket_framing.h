// Messages exchanged with a device served over an AF_UNIX/SOCK_SEQPACKET socket.
//
// One connection carries one request: the client sends one request message and
// the server answers with one reply message (or closes without answering when the
// device is not answering). All fields are little-endian.
//   request: magic, control code, input length, output capacity, then the input
//   reply:   magic, status (0 or a positive errno), bytes returned, then the output
// A message shorter than its header, with another magic, or whose length disagrees
// with its length field is malformed; a reply may not return more than the output
// capacity of its request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace driver {

constexpr uint32_t kFrameMagic = 0x4B445232;  // "KDR2"
constexpr size_t kRequestHeaderSize = 16;
constexpr size_t kReplyHeaderSize = 12;
// Largest input or output a message may carry (the largest self-sized block).
constexpr size_t kMaxFramePayload = 65536;

struct FrameRequest {
  uint32_t controlCode = 0;
  uint32_t outCapacity = 0;
  std::span<const uint8_t> input;  // points into the parsed message
};

struct FrameReply {
  int32_t status = 0;
  std::span<const uint8_t> output;  // points into the parsed message
};

std::vector<uint8_t> EncodeFrameRequest(uint32_t controlCode, std::span<const uint8_t> input,
                                        uint32_t outCapacity);
std::optional<FrameRequest> ParseFrameRequest(std::span<const uint8_t> message);

// A reply with a non-zero status carries no output.
std::vector<uint8_t> EncodeFrameReply(int32_t status, std::span<const uint8_t> output);
// Also checks that the output fits `outCapacity`. The output of a reply with a
// non-zero status is to be ignored.
std::optional<FrameReply> ParseFrameReply(std::span<const uint8_t> message, uint32_t outCapacity);

}  // namespace driver
