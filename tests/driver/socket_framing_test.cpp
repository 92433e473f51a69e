#include "driver/socket_framing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace driver {
namespace {

using Bytes = std::vector<uint8_t>;

// Both ends of a socket device read their headers with the same layout, so only
// the exact bytes show a header field at the wrong offset.
TEST(SocketFraming, HeadersByteByByte) {
  struct Case {
    const char* what;
    Bytes message;
    Bytes expected;
  };
  const Case cases[] = {
      {"request", EncodeFrameRequest(0x04030201, Bytes{0xAA, 0xBB}, 0xFF10),
       {0x32, 0x52, 0x44, 0x4B, 0x01, 0x02, 0x03, 0x04, 0x02, 0x00, 0x00, 0x00, 0x10, 0xFF, 0x00, 0x00,
        0xAA, 0xBB}},
      {"reply", EncodeFrameReply(0, Bytes{0xAA, 0xBB, 0xCC}),
       {0x32, 0x52, 0x44, 0x4B, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC}},
      {"error reply drops its output", EncodeFrameReply(EIO, Bytes{0xAA}),
       {0x32, 0x52, 0x44, 0x4B, EIO, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.message, c.expected) << c.what;

  const auto request = ParseFrameRequest(cases[0].expected);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->controlCode, 0x04030201u);
  EXPECT_EQ(request->outCapacity, 0xFF10u);
  EXPECT_EQ(Bytes(request->input.begin(), request->input.end()), (Bytes{0xAA, 0xBB}));
}

}  // namespace
}  // namespace driver
