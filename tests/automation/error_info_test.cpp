/*
 * Tests the per-thread error text. Error stores the text and returns the status, TakeErrorInfo
 * reads and clears it, later text replaces earlier, ClearErrorInfo empties it, and each thread
 * keeps its own text.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "automation/error_info.h"

namespace {

using namespace automation;

TEST(ErrorInfoTest, ErrorSetsTheTextAndReturnsTheStatus) {
  ClearErrorInfo();
  EXPECT_EQ(Error(E_INVALIDARG, "Index out of range."), E_INVALIDARG);
  EXPECT_EQ(TakeErrorInfo(), "Index out of range.");
  EXPECT_EQ(TakeErrorInfo(), "") << "taking clears the text";
}

TEST(ErrorInfoTest, LaterTextReplacesEarlierAndClearRemovesIt) {
  SetErrorInfo("first");
  SetErrorInfo("second");
  EXPECT_EQ(TakeErrorInfo(), "second");
  SetErrorInfo("stale");
  ClearErrorInfo();
  EXPECT_EQ(TakeErrorInfo(), "");
}

TEST(ErrorInfoTest, EachThreadHasItsOwnText) {
  SetErrorInfo("main thread");
  std::string seenByOther = "unset";
  std::thread other([&] {
    seenByOther = TakeErrorInfo();
    SetErrorInfo("other thread");
  });
  other.join();
  // The new thread starts with no text, even though the main thread had set some.
  EXPECT_EQ(seenByOther, "");
  EXPECT_EQ(TakeErrorInfo(), "main thread");
}

}  // namespace
