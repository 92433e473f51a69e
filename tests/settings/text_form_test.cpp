#include <gtest/gtest.h>

#include <sstream>

#include "settings/settings_tree.h"
#include "settings/tree_text_reader.h"
#include "settings/tree_text_writer.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

// Awkward names and data survive a write and a read unchanged.
TEST(TreeText, OddNamesAndBytesRoundTrip) {
  testing::SettingsSandbox sandbox;
  SettingsTree tree(sandbox.dir() / "a.db", SettingsTree::Creation::kAtOpen);
  const std::string oddKey = std::string("50% [x] ") + '\x01' + "\xC3\xA9" + "\xFF";
  const std::string oddName = std::string("a \"quoted\" \\ name\t=") + '\n' + "\xFE";
  ASSERT_TRUE(tree.SetValue("Top\\" + oddKey, oddName, Value::Text("line1\nline2 \"q\" \xC3\xA4")));
  ASSERT_TRUE(tree.SetValue("Top\\" + oddKey, "", Value{kTypeText, {'a', 0, 'b', 0}}));
  ASSERT_TRUE(tree.SetValue("Top\\" + oddKey, "@", Value{kTypeNumber, {1, 2}}));
  ASSERT_TRUE(tree.CreateKey("Top\\Empty"));

  std::ostringstream first;
  ASSERT_EQ(TreeTextWriter::Write(tree, "", first), SettingsTree::Outcome::kDone);
  std::istringstream in(first.str());
  std::vector<ImportedKey> keys;
  TextError error;
  ASSERT_TRUE(TreeTextReader::Parse(in, &keys, &error)) << error.line << ": " << error.message << "\n" << first.str();

  SettingsTree copy(sandbox.dir() / "b.db", SettingsTree::Creation::kAtOpen);
  ASSERT_TRUE(TreeTextReader::Apply(copy, keys));
  std::ostringstream second;
  ASSERT_EQ(TreeTextWriter::Write(copy, "", second), SettingsTree::Outcome::kDone);
  EXPECT_EQ(first.str(), second.str());
  const auto key = copy.FindKey("Top\\" + oddKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(copy.GetValue(*key, oddName), Value::Text("line1\nline2 \"q\" \xC3\xA4"));
  EXPECT_EQ(copy.GetValue(*key, ""), (Value{kTypeText, {'a', 0, 'b', 0}}));
  EXPECT_EQ(copy.GetValue(*key, "@"), (Value{kTypeNumber, {1, 2}}));
  EXPECT_TRUE(copy.FindKey("Top\\Empty"));
}

struct BadLine {
  const char* text;
  int line;
  const char* message;  // a part of the expected message
};

class TreeTextMalformed : public ::testing::TestWithParam<BadLine> {};

TEST_P(TreeTextMalformed, NamesTheLineAndTheFault) {
  std::istringstream in(GetParam().text);
  std::vector<ImportedKey> keys;
  TextError error;
  ASSERT_FALSE(TreeTextReader::Parse(in, &keys, &error));
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TreeTextMalformed,
    ::testing::Values(BadLine{"A = number 1\n", 1, "before the first [key]"},
                      BadLine{"[K]\n# fine\n\nA number 1\n", 4, "expected '='"},
                      BadLine{"[K]\nA = number\n", 2, "32-bit number"},
                      BadLine{"[K]\nA = number 4294967296\n", 2, "32-bit number"},
                      BadLine{"[K]\nA = number 12 13\n", 2, "after the number"},
                      BadLine{"[K]\nA = text \"open\n", 2, "no closing quote"},
                      BadLine{"[K]\nA = text \"x\\q\"\n", 2, "unknown escape"},
                      BadLine{"[K]\nA = text \"a\\x00b\"\n", 2, "NUL"},
                      BadLine{"[K]\nA = bytes 1 2\n", 2, "two hex digits"},
                      BadLine{"[K]\nA = bytes zz\n", 2, "two hex digits"},
                      BadLine{"[K]\nA = raw x 01\n", 2, "type number"},
                      BadLine{"[K]\nA = dword 1\n", 2, "unknown value type"},
                      BadLine{"[K]\nA =\n", 2, "missing value type"},
                      BadLine{"[K]\nbad name = number 1\n", 2, "must be quoted"},
                      BadLine{"[K]\nbad:name = number 1\n", 2, "must be quoted"},
                      BadLine{"[K]\n\"\" = number 1\n", 2, "@"},
                      BadLine{"[K\n", 1, "end with ']'"},
                      BadLine{"[]\n", 1, "empty key path"},
                      BadLine{"[A\\\\B]\n", 1, "empty key name"},
                      BadLine{"[A%zz]\n", 1, "two hex digits"}));

TEST(TreeText, NumbersAcceptHexAndPrintSigned) {
  Value v;
  std::string error;
  ASSERT_TRUE(TreeTextReader::ParseData("number 0xFFFFFFFF", &v, &error)) << error;
  EXPECT_EQ(TreeTextWriter::FormatData(v), "number -1");
  ASSERT_TRUE(TreeTextReader::ParseData("number -2147483648", &v, &error)) << error;
  EXPECT_EQ(v, Value::Number(-2147483647 - 1));
  EXPECT_FALSE(TreeTextReader::ParseData("number -2147483649", &v, &error));
}

}  // namespace
}  // namespace settings
