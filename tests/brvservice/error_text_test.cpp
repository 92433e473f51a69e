/*
 * ErrorText must put the code in hex after the message (EACCES as 0xd) and use the system text
 * when the message is empty. It drops a trailing line end, and gives an empty string rather than a
 * cut one past 248 characters, that is 242 x's plus " (0x5)".
 */
#include "brvservice/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace brvservice {
namespace {

TEST(BrvServiceErrorText, MessageThenCodeInHexOrNothingWhenTooLong) {
  EXPECT_EQ(ErrorText({EACCES, ""}), "Permission denied (0xd)");
  EXPECT_EQ(ErrorText({ENOENT, "Unit BrvService.service not found."}), "Unit BrvService.service not found. (0x2)");
  EXPECT_EQ(ErrorText({EIO, "with a line end\r\n"}), "with a line end (0x5)");
  EXPECT_EQ(ErrorText({EIO, std::string(242, 'x')}), std::string(242, 'x') + " (0x5)");
  EXPECT_EQ(ErrorText({EIO, std::string(243, 'x')}), "");
}

}  // namespace
}  // namespace brvservice
