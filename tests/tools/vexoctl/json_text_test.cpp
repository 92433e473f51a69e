/*
 * Checks the JSON pieces vexoctl builds its output from: string quoting, number formatting, and an
 * object builder that keeps keys in the order they were added.
 */
#include "tools/vexoctl/json_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace vexoctl {
namespace {

TEST(JsonTextTest, StringsAlwaysParse) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "\"plain\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a\nb\tc\x01", "\"a\\nb\\tc\\u0001\""},
      {"Center/LFE \xc3\xa9", "\"Center/LFE \xc3\xa9\""},
      {"bad \xff byte", "\"bad \\ufffd byte\""},
      {"cut \xe2\x82", "\"cut \\ufffd\\ufffd\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << text;
}

// NaN and infinity have no JSON form, so both print as null.
TEST(JsonTextTest, NumbersAreShortAndNeverNaN) {
  EXPECT_EQ(JsonNumber(0.25), "0.25");
  EXPECT_EQ(JsonNumber(0.1), "0.1");
  EXPECT_EQ(JsonNumber(-3), "-3");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonTextTest, ObjectsKeepTheirOrder) {
  EXPECT_EQ(JsonObject().str(), "{}");
  EXPECT_EQ(JsonObject().Text("b", "x").Number("a", -1).Raw("c", "[]").str(), "{\"b\": \"x\", \"a\": -1, \"c\": []}");
}

}  // namespace
}  // namespace vexoctl
