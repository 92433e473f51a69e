#include "driver/socket_framing.h"

#include <algorithm>

#include "driver/command_set.h"

namespace driver {

std::vector<uint8_t> EncodeFrameRequest(uint32_t controlCode, std::span<const uint8_t> input,
                                        uint32_t outCapacity) {
  std::vector<uint8_t> message(kRequestHeaderSize + input.size());
  StoreU32(message, 0, kFrameMagic);
  StoreU32(message, 4, controlCode);
  StoreU32(message, 8, static_cast<uint32_t>(input.size()));
  StoreU32(message, 12, outCapacity);
  std::copy(input.begin(), input.end(), message.begin() + kRequestHeaderSize);
  return message;
}

std::optional<FrameRequest> ParseFrameRequest(std::span<const uint8_t> message) {
  if (message.size() < kRequestHeaderSize) return std::nullopt;
  if (LoadU32(message, 0) != kFrameMagic) return std::nullopt;
  const uint32_t inLength = LoadU32(message, 8);
  const uint32_t outCapacity = LoadU32(message, 12);
  if (inLength > kMaxFramePayload || outCapacity > kMaxFramePayload) return std::nullopt;
  if (message.size() - kRequestHeaderSize != inLength) return std::nullopt;
  return FrameRequest{LoadU32(message, 4), outCapacity, message.subspan(kRequestHeaderSize)};
}

std::vector<uint8_t> EncodeFrameReply(int32_t status, std::span<const uint8_t> output) {
  if (status != 0) output = {};
  std::vector<uint8_t> message(kReplyHeaderSize + output.size());
  StoreU32(message, 0, kFrameMagic);
  StoreU32(message, 4, static_cast<uint32_t>(status));
  StoreU32(message, 8, static_cast<uint32_t>(output.size()));
  std::copy(output.begin(), output.end(), message.begin() + kReplyHeaderSize);
  return message;
}

std::optional<FrameReply> ParseFrameReply(std::span<const uint8_t> message, uint32_t outCapacity) {
  if (message.size() < kReplyHeaderSize) return std::nullopt;
  if (LoadU32(message, 0) != kFrameMagic) return std::nullopt;
  const auto status = static_cast<int32_t>(LoadU32(message, 4));
  const uint32_t bytesReturned = LoadU32(message, 8);
  if (message.size() - kReplyHeaderSize != bytesReturned) return std::nullopt;
  if (bytesReturned > outCapacity) return std::nullopt;
  if (status < 0) return std::nullopt;
  return FrameReply{status, message.subspan(kReplyHeaderSize)};
}

}  // namespace driver
