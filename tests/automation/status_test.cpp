/*
 * Tests Status: known values print as their constant names and unknown values as "0x" plus eight
 * uppercase hex digits. Succeeded and Failed go by the value, so kDriverBlockFailed counts as
 * success despite its name.
 */
#include <gtest/gtest.h>

#include "automation/status.h"

namespace {

using namespace automation;

TEST(StatusTest, KnownStatusesHaveTheirNames) {
  struct Case {
    Status status;
    std::string_view name;
  };
  const Case cases[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
      {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
      {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
      {kDriverBlockFailed, "kDriverBlockFailed"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusName(c.status), c.name);
}

TEST(StatusTest, UnknownStatusIsPrintedInHex) {
  EXPECT_EQ(StatusName(static_cast<Status>(0x80001234u)), "0x80001234");
  // Zero-padded to eight digits: 42 prints as 0x0000002A.
  EXPECT_EQ(StatusName(42), "0x0000002A");
}

TEST(StatusTest, ValuesAndSuccess) {
  EXPECT_EQ(static_cast<uint32_t>(E_INVALIDARG), 0x80070057u);
  EXPECT_EQ(static_cast<uint32_t>(DISP_E_EXCEPTION), 0x80020009u);
  EXPECT_TRUE(Succeeded(S_FALSE));
  EXPECT_TRUE(Succeeded(kDriverBlockFailed));  // a positive warning, not a failure
  EXPECT_TRUE(Failed(E_FAIL));
  EXPECT_FALSE(Failed(S_OK));
}

}  // namespace
