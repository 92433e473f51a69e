/*
 * Encodes and checks the single-message request and reply frames sent over the device socket. A
 * request frame is a four-field header followed by the input bytes, and a reply frame is a
 * three-field header followed by the output bytes. The wire::LayoutOf specializations give each
 * field's byte offset for EncodeInto and DecodeFrom. Each parser checks the length, the magic
 * value and the declared lengths before it returns a view into the message.
 */
#include "driver/socket_framing.h"

#include <algorithm>

#include "driver/wire_layout.h"

namespace driver {
namespace {

struct RequestHeader {
  uint32_t magic = kFrameMagic;
  uint32_t controlCode = 0;
  uint32_t inLength = 0;
  uint32_t outCapacity = 0;
};

struct ReplyHeader {
  uint32_t magic = kFrameMagic;
  int32_t status = 0;
  uint32_t bytesReturned = 0;
};

}  // namespace

// The bytes on the wire are set by these offsets (0, 4, 8 and 12 within kRequestHeaderSize), not
// by the struct's layout in memory.
template <>
struct wire::LayoutOf<RequestHeader> {
  static constexpr auto value = MakeLayout(kRequestHeaderSize,
                                           Field{&RequestHeader::magic, 0},
                                           Field{&RequestHeader::controlCode, 4},
                                           Field{&RequestHeader::inLength, 8},
                                           Field{&RequestHeader::outCapacity, 12});
};

template <>
struct wire::LayoutOf<ReplyHeader> {
  static constexpr auto value = MakeLayout(kReplyHeaderSize,
                                           Field{&ReplyHeader::magic, 0},
                                           Field{&ReplyHeader::status, 4},
                                           Field{&ReplyHeader::bytesReturned, 8});
};

std::vector<uint8_t> EncodeFrameRequest(uint32_t controlCode, std::span<const uint8_t> input,
                                        uint32_t outCapacity) {
  // With 5 input bytes the message is kRequestHeaderSize + 5 bytes and its inLength field holds 5.
  std::vector<uint8_t> message(kRequestHeaderSize + input.size());
  wire::EncodeInto(RequestHeader{kFrameMagic, controlCode, static_cast<uint32_t>(input.size()), outCapacity},
                   message);
  std::copy(input.begin(), input.end(), message.begin() + kRequestHeaderSize);
  return message;
}

std::optional<FrameRequest> ParseFrameRequest(std::span<const uint8_t> message) {
  if (message.size() < kRequestHeaderSize) return std::nullopt;
  const auto header = wire::DecodeFrom<RequestHeader>(message);
  if (header.magic != kFrameMagic) return std::nullopt;
  if (header.inLength > kMaxFramePayload || header.outCapacity > kMaxFramePayload) return std::nullopt;
  if (message.size() - kRequestHeaderSize != header.inLength) return std::nullopt;
  // The input is a view into `message`, which must outlive the returned request.
  return FrameRequest{header.controlCode, header.outCapacity, message.subspan(kRequestHeaderSize)};
}

std::vector<uint8_t> EncodeFrameReply(int32_t status, std::span<const uint8_t> output) {
  // A failed status carries no output, whatever was passed.
  if (status != 0) output = {};
  std::vector<uint8_t> message(kReplyHeaderSize + output.size());
  wire::EncodeInto(ReplyHeader{kFrameMagic, status, static_cast<uint32_t>(output.size())}, message);
  std::copy(output.begin(), output.end(), message.begin() + kReplyHeaderSize);
  return message;
}

std::optional<FrameReply> ParseFrameReply(std::span<const uint8_t> message, uint32_t outCapacity) {
  if (message.size() < kReplyHeaderSize) return std::nullopt;
  const auto header = wire::DecodeFrom<ReplyHeader>(message);
  if (header.magic != kFrameMagic) return std::nullopt;
  if (message.size() - kReplyHeaderSize != header.bytesReturned) return std::nullopt;
  // A reply longer than the capacity the request announced is refused even when its header matches
  // its length.
  if (header.bytesReturned > outCapacity) return std::nullopt;
  // Only a zero or positive status passes, so a failure reaches the caller as a positive error
  // number.
  if (header.status < 0) return std::nullopt;
  return FrameReply{header.status, message.subspan(kReplyHeaderSize)};
}

}  // namespace driver
