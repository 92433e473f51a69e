// Assertions on statuses that print the status's name and its description.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "automation/error_info.h"
#include "automation/status.h"

namespace test_support {

inline ::testing::AssertionResult IsSuccess(const char* expression, automation::Status status) {
  if (automation::Succeeded(status)) return ::testing::AssertionSuccess();
  const std::string description = automation::TakeErrorInfo();
  return ::testing::AssertionFailure() << expression << " failed with " << automation::StatusName(status)
                                       << (description.empty() ? "" : ": " + description);
}

}  // namespace test_support

// A call that must succeed (S_OK, S_FALSE or another non-negative status).
#define EXPECT_SUCCEEDED(expression) EXPECT_PRED_FORMAT1(::test_support::IsSuccess, expression)
#define ASSERT_SUCCEEDED(expression) ASSERT_PRED_FORMAT1(::test_support::IsSuccess, expression)
