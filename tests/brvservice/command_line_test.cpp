/*
 * Checks how CommandFor turns the program's arguments into a Command, and what the usage text
 * looks like. Only argv[1] is looked at. An exact dash switch picks its command. Any other first
 * argument that starts with a dash or a slash gives kClient. No argument, an empty one or plain
 * text gives kServiceMode.
 */
#include "brvservice/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brvservice {
namespace {

TEST(BrvServiceCommandLine, OnlyTheFirstArgumentSpeltExactlyIsASwitch) {
  struct Case {
    std::vector<const char*> args;
    Command expected;
  };
  const Case cases[] = {
      {{}, Command::kServiceMode},
      {{""}, Command::kServiceMode},
      {{"start"}, Command::kServiceMode},
      {{"-h"}, Command::kUsage},
      {{"-help"}, Command::kUsage},
      {{"-start"}, Command::kStart},
      {{"-stop"}, Command::kStop},
      {{"-install"}, Command::kInstall},
      {{"-remove"}, Command::kRemove},
      {{"-debug", "ignored", "params"}, Command::kDebug},
      {{"-startpassthru"}, Command::kClient},
      {{"-stoppassthru"}, Command::kClient},
      // A slash or another letter case is no switch: the service gets it as a message.
      {{"/start"}, Command::kClient},
      {{"-Start"}, Command::kClient},
      {{"-DEBUG"}, Command::kClient},
      {{"/h"}, Command::kClient},
      {{"--help"}, Command::kClient},
      {{"-"}, Command::kClient},
      {{"hello", "-start"}, Command::kServiceMode},
  };
  for (const Case& c : cases) {
    // Each case gets a program name in front, so its first entry lands at argv[1] and argc counts
    // the name too.
    std::vector<const char*> argv{"brvservice"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(CommandFor(static_cast<int>(argv.size()), argv.data()), c.expected)
        << (c.args.empty() ? "(none)" : c.args[0]);
  }
}

TEST(BrvServiceCommandLine, UsageIsANewlineThenOneLinePerSwitch) {
  const std::string usage = kUsageText;
  EXPECT_EQ(usage.substr(0, 1), "\n");
  EXPECT_NE(usage.find("BrvService -debug <params>   to run as a console app for debugging\n"), std::string::npos);
  size_t lines = 0;
  // Each pass jumps to the character after the next newline; the text must end with a newline so
  // that the last jump lands on usage.size() and the loop stops.
  for (size_t at = 1; at < usage.size(); at = usage.find('\n', at) + 1) {
    EXPECT_EQ(usage.compare(at, 11, "BrvService "), 0) << usage.substr(at);
    ++lines;
  }
  EXPECT_EQ(lines, 8u);
}

}  // namespace
}  // namespace brvservice
