/*
 * Checks how ParseOptions turns a vexoctl argument list into a command, its words and its flags,
 * or into one exact error text. A table of cases runs through the parser. Each good case compares
 * the command and the remaining words, and each bad case compares the error and checks that no
 * result came back. A second test covers help, version, the output mode and the timeout value,
 * which the table does not inspect.
 */
#include "tools/vexoctl/cli_options.h"

#include <gtest/gtest.h>

namespace vexoctl {
namespace {

// One argument list and what parsing it must give; command and words are compared only when error
// is empty.
struct OptionsCase {
  std::vector<std::string> args;
  std::string error;  // "" when the line is good
  std::string command;
  std::vector<std::string> words;
};

// The cases show several rules. Options are stripped from the words wherever they stand. "-5"
// after a command stays a word. "--" makes everything after it a word. Option values such as the
// "3" after --count never reach the words.
TEST(CliOptionsTest, OptionsMayStandAnywhereAndValuesStayValues) {
  const std::vector<OptionsCase> cases = {
      {{"get", "Application", "Version"}, "", "get", {"Application", "Version"}},
      {{"--json", "get", "Application", "Version"}, "", "get", {"Application", "Version"}},
      {{"get", "Application", "Version", "--value"}, "", "get", {"Application", "Version"}},
      {{"put", "Application", "Volume", "-5"}, "", "put", {"Application", "Volume", "-5"}},
      {{"call", "VexoSrvCP", "SendTraceMessage", "--", "-x --json"}, "", "call", {"VexoSrvCP", "SendTraceMessage", "-x --json"}},
      {{"--timeout=2.5", "get", "A", "B"}, "", "get", {"A", "B"}},
      {{"watch", "--init", "--count", "3"}, "", "watch", {}},
      {{}, "no command given", "", {}},
      {{"--no-such-option", "get"}, "unknown option '--no-such-option'", "", {}},
      {{"-x", "get"}, "unknown option '-x'", "", {}},
      {{"get", "--timeout"}, "option '--timeout' needs a value", "", {}},
      {{"get", "--timeout", "0"}, "--timeout takes a number of seconds above 0, not '0'", "", {}},
      {{"get", "--timeout", "soon"}, "--timeout takes a number of seconds above 0, not 'soon'", "", {}},
      {{"watch", "--count", "2x"}, "--count takes a whole number above 0, not '2x'", "", {}},
      {{"--json=yes", "get"}, "option '--json' takes no value", "", {}},
      {{"--json", "--value", "get"}, "--json and --value exclude each other", "", {}},
      {{"get", "--init", "A", "B"}, "--init is an option of watch and sense only", "", {}},
      {{"sense", "--init", "--until-idle", "--count", "2"}, "", "sense", {}},
      {{"jacks", "--count", "2"}, "--count is an option of watch and sense only", "", {}},
      {{"watch", "--until-idle"}, "--until-idle is an option of sense only", "", {}},
      {{"sense", "--until-idle=yes"}, "option '--until-idle' takes no value", "", {}},
      {{"--library", "kreq", "call", "SimpleEQ", "GetBandCount"}, "", "call", {"SimpleEQ", "GetBandCount"}},
      {{"get", "A", "B", "--library=kreq"}, "", "get", {"A", "B"}},
      {{"get", "--library"}, "option '--library' needs a value", "", {}},
      {{"--library=", "get"}, "--library takes a library name", "", {}},
  };
  for (const OptionsCase& c : cases) {
    std::string line;
    // Joins the arguments, each followed by a space, so a failure names the line that caused it.
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    std::string error;
    const auto options = ParseOptions(c.args, &error);
    EXPECT_EQ(error, c.error);
    // A refused line must give no options, so the command and words are not compared.
    if (!c.error.empty()) {
      EXPECT_FALSE(options.has_value());
      continue;
    }
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->command, c.command);
    EXPECT_EQ(options->words, c.words);
  }
}

TEST(CliOptionsTest, HelpAndVersionNeedNoCommand) {
  std::string error;
  // Dereferences the result directly, so -h and --version must parse on their own, without a
  // command.
  EXPECT_TRUE(ParseOptions({"-h"}, &error)->help);
  EXPECT_TRUE(ParseOptions({"--version"}, &error)->version);
  const auto options = ParseOptions({"--json", "--timeout", "3", "get", "A", "B"}, &error);
  ASSERT_TRUE(options.has_value()) << error;
  // Covers what the table cannot check: the mode set by --json and the --timeout number given as a
  // separate word.
  EXPECT_EQ(options->mode, OutputMode::kJson);
  EXPECT_EQ(options->timeoutSeconds, 3.0);
}

}  // namespace
}  // namespace vexoctl
