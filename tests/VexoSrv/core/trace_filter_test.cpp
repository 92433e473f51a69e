/*
 * Checks TraceFilter. It passes a message only when its flags hold kTraceEvent and share at least
 * one bit with the message's mask. It formats the text printf-style from up to three int32
 * arguments, cuts it to 255 characters and hands it to a sink. Most tests collect the texts
 * through a Captured sink. The last test sends standard error to a temporary file to see what the
 * default sink writes: one line per text, prefixed with "VexoSrv: ", with inner tabs and newlines
 * turned into spaces.
 */
#include "VexoSrv/core/trace_filter.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vexosrv {
namespace {

struct Captured {
  std::vector<std::string> texts;
  // The lambda captures this, so the Captured must outlive any filter that uses its sink.
  TraceFilter::Sink sink() {
    return [this](std::string_view text) { texts.emplace_back(text); };
  }
};

TEST(TraceFilter, DefaultFlagsKeepEverythingQuiet) {
  Captured captured;
  TraceFilter filter(captured.sink());
  // With these default flags none of the masks below passes, not even kTraceAll.
  EXPECT_EQ(filter.flags(), 8194);
  for (int32_t mask : {int32_t{kTraceEntry}, int32_t{kTraceExit}, int32_t{kTraceATL}, int32_t{kTraceApps},
                       int32_t{kTraceAll}}) {
    filter.Trace(mask, "text %d", mask);
  }
  EXPECT_TRUE(captured.texts.empty());
}

TEST(TraceFilter, PassesOnlySharedBitsAndOnlyWithEventFlag) {
  struct Case {
    const char* name;
    int32_t flags;
    int32_t mask;
    bool passes;
  };
  // The rule is that flags must contain kTraceEvent and share a bit with the mask, and kTraceEvent
  // itself can be that shared bit.
  const Case cases[] = {
      {"flags zero", kTraceNone, kTraceAll, false},
      {"mask zero", kTraceAll, 0, false},
      {"shared bit without event flag", kTraceEntry, kTraceEntry, false},
      {"event flag, no shared bit", kTraceEvent | kTraceEntry, kTraceExit, false},
      {"event flag and shared bit", kTraceEvent | kTraceEntry, kTraceEntry, true},
      {"one of several mask bits shared", kTraceEvent | kTraceJS, kTraceJS | kTraceExit, true},
      {"event bit itself as the level", kTraceEvent, kTraceEvent, true},
      {"all flags", kTraceAll, kTracePolicy, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Captured captured;
    TraceFilter filter(captured.sink());
    filter.SetFlags(c.flags);
    EXPECT_EQ(filter.Passes(c.mask), c.passes);
    // Trace applies the same test as Passes, so text arrives exactly when Passes is true.
    filter.Trace(c.mask, "jack %d state %d", 3, -1);
    if (c.passes) {
      ASSERT_EQ(captured.texts.size(), 1u);
      EXPECT_EQ(captured.texts[0], "jack 3 state -1");
    } else {
      EXPECT_TRUE(captured.texts.empty());
    }
  }
}

TEST(TraceFilter, FormatsUpToThreeArgumentsWithin255Characters) {
  struct Case {
    std::string format;
    int32_t args[3];
    std::string expected;
  };
  const std::string longText(300, 'a');
  // %u of -1 gives 4294967295, the 300-character text is cut to 255, and with 250 b's in front
  // only 12345 of 1234567890 fits.
  const Case cases[] = {
      {"no arguments", {0, 0, 0}, "no arguments"},
      {"%d/%x/%u", {1, 255, -1}, "1/ff/4294967295"},
      {"%08X %i%%", {0xBEEF, 42, 0}, "0000BEEF 42%"},
      {longText, {0, 0, 0}, std::string(255, 'a')},
      {std::string(250, 'b') + "%d", {1234567890, 0, 0}, std::string(250, 'b') + "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.substr(0, 20));
    Captured captured;
    TraceFilter filter(captured.sink());
    filter.SetFlags(kTraceEvent | kTraceInfo);
    // All three arguments are passed even when the format uses fewer of them.
    filter.Trace(kTraceInfo, c.format.c_str(), c.args[0], c.args[1], c.args[2]);
    ASSERT_EQ(captured.texts.size(), 1u);
    EXPECT_EQ(captured.texts[0], c.expected);
  }
}

TEST(TraceFilter, FlagsCanBeChangedWhileRunning) {
  Captured captured;
  TraceFilter filter(captured.sink());
  // Under the default flags "one" is dropped.
  filter.Trace(kTraceWarning, "one");
  filter.SetFlags(kTraceEvent | kTraceWarning);
  filter.Trace(kTraceWarning, "two");
  filter.SetFlags(kTraceNone);
  filter.Trace(kTraceWarning, "three");
  EXPECT_EQ(captured.texts, std::vector<std::string>{"two"});
}

// Runs `write` with standard error sent to a file and returns what it wrote.
template <class Fn>
std::string CaptureStandardError(Fn write) {
  // mkstemp fills in the X's in place, so path names the created file for the unlink below.
  char path[] = "/tmp/trace-stderr-XXXXXX";
  const int file = mkstemp(path);
  EXPECT_GE(file, 0);
  // Standard error is saved, pointed at the file while write runs, and restored afterwards.
  const int saved = dup(STDERR_FILENO);
  dup2(file, STDERR_FILENO);
  write();
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  // The writes left the offset at the end of the file, so it is rewound before reading.
  lseek(file, 0, SEEK_SET);
  char buffer[1024];
  for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(file);
  unlink(path);
  return text;
}

TEST(TraceFilter, DefaultSinkWritesOnePrefixedLinePerText) {
  unsetenv("JOURNAL_STREAM");
  const std::string written = CaptureStandardError([] {
    // Built without a sink, so the filter writes through its default sink to standard error.
    TraceFilter filter;
    filter.SetFlags(kTraceEvent | kTraceError);
    filter.Trace(kTraceError, "codec %d\tfailed\nretrying\n", 2);
    filter.Trace(kTraceEntry, "dropped");
    filter.Trace(kTraceError, "done");
  });
  // The tab and the inner newline became spaces, the trailing newline was dropped, "dropped" never
  // passed, and each passing text got its own prefixed line.
  EXPECT_EQ(written, "VexoSrv: codec 2 failed retrying\nVexoSrv: done\n");
}

}  // namespace
}  // namespace vexosrv
