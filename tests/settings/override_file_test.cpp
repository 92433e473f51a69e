/*
 * Parameterized checks of OverrideFile. One suite passes strings to the static ParseInt and
 * compares the integer it returns. The other writes an INI text into a sandbox and looks up
 * section and entry pairs through GetInt with -1 as the default. A last test opens a path that
 * does not exist and expects the caller's default back.
 */
#include <gtest/gtest.h>

#include "settings/override_file.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

struct IntCase {
  const char* text;
  int32_t expected;
};

class OverrideFileInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(OverrideFileInt, ParsesLikeTheProfileRead) {
  // The input is printed in quotes so that leading or trailing blanks show in a failure message.
  EXPECT_EQ(OverrideFile::ParseInt(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// A sign and surrounding blanks are accepted, and parsing stops at the first non-digit ("12abc"
// gives 12, "1 2" gives 1, "0x10" stops after the 0). Text with no digits gives 0, and values past
// the 32-bit range clamp to the int32 maximum or minimum.
INSTANTIATE_TEST_SUITE_P(Texts, OverrideFileInt,
                         ::testing::Values(IntCase{"500", 500}, IntCase{"-1", -1}, IntCase{"+7", 7},
                                           IntCase{"  42  ", 42}, IntCase{"12abc", 12}, IntCase{"abc", 0},
                                           IntCase{"-", 0}, IntCase{"0x10", 0}, IntCase{"1 2", 1},
                                           IntCase{"99999999999", 2147483647},
                                           IntCase{"-99999999999", -2147483647 - 1}));

struct LookupCase {
  const char* section;
  const char* entry;
  int32_t expected;
};

class OverrideFileLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(OverrideFileLookup, SectionsAndEntries) {
  testing::SettingsSandbox sandbox;
  // The text puts a prefix and a comment line before the first section. It also has blanks around
  // "=", an empty value, a quoted number, a line without "=", a nested section, and a second
  // section that differs only in case and blanks.
  sandbox.WriteIni(
      "\xEF\xBB\xBF; installed by the board vendor\n"
      "[JackSense2]\n"
      "PollingPeriod=500\n"
      "Mode = 2\n"
      "NoNumber=\n"
      "Quoted=\"77\"\n"
      "not an entry\n"
      "[JackSense2\\Jack3]\n"
      "PinIndex=4\n"
      "[ jacksense2 ]\n"
      "PollingPeriod=900\n"
      "Late=5\n");
  OverrideFile file(sandbox.iniFile());
  EXPECT_EQ(file.GetInt(GetParam().section, GetParam().entry, -1), GetParam().expected);
}

// A repeated entry keeps its first value (500, not 900), yet Late, found only in the repeated
// section, is still read. An empty value or a line without "=" gives the default. PinIndex exists
// only in the nested section.
INSTANTIATE_TEST_SUITE_P(Entries, OverrideFileLookup,
                         ::testing::Values(LookupCase{"JackSense2", "PollingPeriod", 500},  // first wins
                                           LookupCase{"JACKSENSE2", "mode", 2},
                                           LookupCase{"JackSense2", "NoNumber", -1},
                                           LookupCase{"JackSense2", "Quoted", 77},
                                           LookupCase{"JackSense2", "not an entry", -1},
                                           LookupCase{"JackSense2\\jack3", "PinIndex", 4},
                                           LookupCase{"JackSense2", "PinIndex", -1},
                                           LookupCase{"JackSense2", "Late", 5},
                                           LookupCase{"Other", "PollingPeriod", -1}));

TEST(OverrideFileMissing, AnswersTheDefault) {
  OverrideFile file("/nonexistent/VexoSrv.ini");
  EXPECT_EQ(file.GetInt("JackSense2", "PollingPeriod", -1), -1);
  EXPECT_EQ(file.GetInt("JackSense2", "PollingPeriod", 17), 17);
}

}  // namespace
}  // namespace settings
