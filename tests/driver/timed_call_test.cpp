// The character-device back end waits for a kernel request through TimedCall: a
// request that does not end in time is given up, and its late end cleans up.
#include "driver/timed_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>

namespace driver {
namespace {

using Clock = TimedCall::Clock;
using namespace std::chrono_literals;

TEST(TimedCall, CallThatEndsInTimeGivesItsResult) {
  TimedCall calls;
  EXPECT_EQ(calls.Run([] { return 42; }, nullptr, Clock::now() + 1min), 42);
  EXPECT_EQ(calls.Run([] { return -EIO; }, nullptr, Clock::now() + 1min), -EIO);
  EXPECT_FALSE(calls.Stuck());
}

TEST(TimedCall, CallGivenUpHandsItsLateResultToTheCleanUpAndHoldsBackTheNext) {
  TimedCall calls;
  std::promise<void> release;
  std::promise<int> lateResult;
  const auto outcome = calls.Run([held = release.get_future().share()] {
    held.wait();
    return 7;
  }, [&lateResult](int result) { lateResult.set_value(result); }, Clock::now() + 20ms);
  EXPECT_FALSE(outcome.has_value());
  EXPECT_TRUE(calls.Stuck());

  std::atomic<bool> ran{false};
  EXPECT_FALSE(calls.Run([&ran] { ran = true; return 1; }, nullptr, Clock::now() + 1min).has_value());
  EXPECT_FALSE(ran) << "a second call started behind the stuck one";

  release.set_value();
  EXPECT_EQ(lateResult.get_future().get(), 7);
  while (calls.Stuck()) std::this_thread::yield();
  EXPECT_EQ(calls.Run([] { return 3; }, nullptr, Clock::now() + 1min), 3);
}

}  // namespace
}  // namespace driver
