/*
 * Checks the spelling helpers: EditDistance ignores letter case, and ClosestName and DidYouMean
 * suggest a name only when it is near enough.
 */
#include "tools/vexoctl/suggest.h"

#include <gtest/gtest.h>

namespace vexoctl {
namespace {

TEST(SuggestTest, EditDistanceCountsLetterChanges) {
  EXPECT_EQ(EditDistance("", ""), 0u);
  EXPECT_EQ(EditDistance("Jacks", "Jacks"), 0u);
  EXPECT_EQ(EditDistance("jacks", "Jacks"), 0u) << "letter case is no difference";
  EXPECT_EQ(EditDistance("Jaks", "Jacks"), 1u);
  // Swapping two neighbouring letters counts as two changes, not one.
  EXPECT_EQ(EditDistance("Codecs", "Cdoecs"), 2u);
  EXPECT_EQ(EditDistance("", "abc"), 3u);
}

// EW, one change from EQ, gets a suggestion, while X, two changes from EQ, gets none. DidYouMean
// wraps the suggestion in parenthesised text, or returns an empty string when there is none.
TEST(SuggestTest, OnlyANearNameIsSuggested) {
  const std::vector<std::string_view> names = {"PollingPeriod", "PollingPeriodDuringSense", "Codecs", "EQ"};
  const std::vector<std::pair<std::string_view, std::string>> cases = {
      {"PolingPeriod", "PollingPeriod"},
      {"pollingperiod", "PollingPeriod"},
      {"Codec", "Codecs"},
      {"EW", "EQ"},
      {"Volume", ""},
      {"X", ""},
  };
  for (const auto& [word, expected] : cases) {
    EXPECT_EQ(ClosestName(word, names), expected) << word;
  }
  EXPECT_EQ(DidYouMean("Codec", names), " (did you mean 'Codecs'?)");
  EXPECT_EQ(DidYouMean("Volume", names), "");
}

}  // namespace
}  // namespace vexoctl
