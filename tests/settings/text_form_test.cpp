/*
 * Tests the text form of a settings tree. TreeTextWriter prints a tree as text,
 * TreeTextReader::Parse turns that text into ImportedKey records, and Apply writes the records
 * into another tree. A round trip must give identical text and identical values. Malformed input
 * must be refused with its line number and a message that quotes only a short, escaped excerpt.
 * QuoteExcerpt and number parsing are also tested on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "settings/settings_tree.h"
#include "settings/text_escape.h"
#include "settings/tree_text_reader.h"
#include "settings/tree_text_writer.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

// Awkward names and data survive a write and a read unchanged.
TEST(TreeText, OddNamesAndBytesRoundTrip) {
  testing::SettingsSandbox sandbox;
  SettingsTree tree(sandbox.dir() / "a.db", SettingsTree::Creation::kAtOpen);
  // The key name mixes '%', brackets, a control byte, a two-byte UTF-8 sequence and a lone 0xFF
  // byte. The value name carries quotes, a backslash, a tab, '=' and a newline. All of these force
  // the writer to quote or escape and the reader to undo it.
  const std::string oddKey = std::string("50% [x] ") + '\x01' + "\xC3\xA9" + "\xFF";
  const std::string oddName = std::string("a \"quoted\" \\ name\t=") + '\n' + "\xFE";
  ASSERT_TRUE(tree.SetValue("Top\\" + oddKey, oddName, Value::Text("line1\nline2 \"q\" \xC3\xA4")));
  // An empty value name holding text with NULs inside, and '@' used as an ordinary name; the
  // 2-byte number shows data length is kept, not padded to 4.
  ASSERT_TRUE(tree.SetValue("Top\\" + oddKey, "", Value{kTypeText, {'a', 0, 'b', 0}}));
  ASSERT_TRUE(tree.SetValue("Top\\" + oddKey, "@", Value{kTypeNumber, {1, 2}}));
  ASSERT_TRUE(tree.CreateKey("Top\\Empty"));

  std::ostringstream first;
  // An empty path writes the whole tree.
  ASSERT_EQ(TreeTextWriter::Write(tree, "", first), SettingsTree::Outcome::kDone);
  std::istringstream in(first.str());
  std::vector<ImportedKey> keys;
  TextError error;
  ASSERT_TRUE(TreeTextReader::Parse(in, &keys, &error)) << error.line << ": " << error.message << "\n" << first.str();

  SettingsTree copy(sandbox.dir() / "b.db", SettingsTree::Creation::kAtOpen);
  ASSERT_TRUE(TreeTextReader::Apply(copy, keys));
  std::ostringstream second;
  ASSERT_EQ(TreeTextWriter::Write(copy, "", second), SettingsTree::Outcome::kDone);
  // Identical text from both trees shows that the reader keeps everything the writer prints.
  EXPECT_EQ(first.str(), second.str());
  const auto key = copy.FindKey("Top\\" + oddKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(copy.GetValue(*key, oddName), Value::Text("line1\nline2 \"q\" \xC3\xA4"));
  EXPECT_EQ(copy.GetValue(*key, ""), (Value{kTypeText, {'a', 0, 'b', 0}}));
  EXPECT_EQ(copy.GetValue(*key, "@"), (Value{kTypeNumber, {1, 2}}));
  // A key with no values must survive the round trip too.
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

// A line of megabytes of control bytes and broken UTF-8 where a word should be:
// the message quotes only its start, escaped, so it stays one short printable line.
TEST(TreeText, BadInputIsQuotedAsAShortEscapedExcerpt) {
  // About 1 MiB of control bytes, DEL and 0xFF bytes, repeated, put where a word should be.
  std::string junk;
  while (junk.size() < (1u << 20)) junk += "\x01\x1b[2Jab\x7f\xff";
  struct Case {
    const char* what;
    std::string text;
    bool cut;  // the message quotes a part of the junk, with "…"
  };
  // The junk is placed in each field whose error message quotes the input; only an unknown escape
  // is quoted without the cut mark.
  const Case cases[] = {
      {"number", "[K]\nA = number " + junk + "\n", true},
      {"raw type", "[K]\nA = raw " + junk + " 01\n", true},
      {"value type", "[K]\nA = " + junk + " 1\n", true},
      {"hex byte", "[K]\nA = bytes 01 " + junk + "\n", true},
      {"value name", "[K]\n" + junk + " = number 1\n", true},
      {"escape", "[K]\nA = text \"\\" + junk + "\"\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.text);
    std::vector<ImportedKey> keys;
    TextError error;
    ASSERT_FALSE(TreeTextReader::Parse(in, &keys, &error));
    EXPECT_EQ(error.line, 2);
    // Each quoted byte may grow to four characters (e.g. \\x01), plus room for the fixed wording,
    // so a megabyte of junk must give a message of a few hundred bytes.
    EXPECT_LT(error.message.size(), 4 * kExcerptLength + 100) << error.message.substr(0, 300);
    // No byte below 0x20, and no DEL, may remain raw in the message.
    EXPECT_EQ(std::count_if(error.message.begin(), error.message.end(),
                            [](char b) { return static_cast<unsigned char>(b) < 0x20 || b == 0x7F; }),
              0)
        << "raw control bytes in the message";
    // The 0x01 bytes must appear as the four printable characters \\x01.
    EXPECT_NE(error.message.find("\\x01"), std::string::npos) << error.message.substr(0, 300);
    // U+2026, the ellipsis, marks that the excerpt was cut.
    EXPECT_EQ(error.message.find("\u2026") != std::string::npos, c.cut) << error.message.substr(0, 300);
  }
}

// Text of up to kExcerptLength characters is quoted whole; one more character adds the ellipsis
// after the closing quote.
TEST(TreeText, ExcerptKeepsShortTextWholeAndCutsBetweenCharacters) {
  EXPECT_EQ(QuoteExcerpt("fast"), "\"fast\"");
  const std::string exact(kExcerptLength, 'a');
  EXPECT_EQ(QuoteExcerpt(exact), "\"" + exact + "\"");
  EXPECT_EQ(QuoteExcerpt(exact + "b"), "\"" + exact + "\"\u2026");
  std::string umlauts;
  for (size_t i = 0; i < kExcerptLength + 5; ++i) umlauts += "\xC3\xA4";  // two bytes each
  // With two-byte characters the cut keeps kExcerptLength characters, that is 2 * kExcerptLength
  // bytes, so the limit counts characters and no character is split.
  EXPECT_EQ(QuoteExcerpt(umlauts), "\"" + umlauts.substr(0, 2 * kExcerptLength) + "\"\u2026");
}

// 0xFFFFFFFF is taken as a 32-bit pattern and printed signed as -1; -2147483648 is the lowest
// accepted number, and one below is refused.
TEST(TreeText, NumbersAcceptHexAndPrintSigned) {
  Value v;
  std::string error;
  ASSERT_TRUE(TreeTextReader::ParseData("number 0xFFFFFFFF", &v, &error)) << error;
  EXPECT_EQ(TreeTextWriter::FormatData(v), "number -1");
  ASSERT_TRUE(TreeTextReader::ParseData("number -2147483648", &v, &error)) << error;
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int before
  // negation.
  EXPECT_EQ(v, Value::Number(-2147483647 - 1));
  EXPECT_FALSE(TreeTextReader::ParseData("number -2147483649", &v, &error));
}

}  // namespace
}  // namespace settings
