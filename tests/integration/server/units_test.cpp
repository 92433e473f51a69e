// The server's plain parts: the switch parser, the log's sink choice, the object
// table, the quiet-period monitor, the Exec= quoting.
#include <gtest/gtest.h>

#include <atomic>

#include "VexoSrv/server/command_line.h"
#include "VexoSrv/server/engine_log_choice.h"
#include "VexoSrv/server/stderr_log.h"
#include "VexoSrv/server/registration.h"
#include "VexoSrv/server/shutdown_monitor.h"
#include "automation/dbus/object_table.h"
#include "automation/object.h"
#include "tests/automation/test_interfaces.h"

namespace vexosrv {
namespace {

using namespace std::chrono_literals;

// For {-Embedding, /unregserver, -RegServer}, -Embedding matches nothing and is listed as
// unrecognised. /unregserver is the first match, so the result is UnregServer. -RegServer after it
// is neither chosen nor listed. The switch text is whatever follows a - or /, compared without
// case, so x-RegServer matches but -RegServerX and -Reg Server do not.
TEST(ServerSwitchTest, FirstMatchingTokenDecides) {
  struct Case {
    std::vector<std::string> args;
    ServerSwitch expected;
    std::vector<std::string> unrecognised;
  };
  const Case cases[] = {
      {{}, ServerSwitch::None, {}},
      {{"RegServer"}, ServerSwitch::None, {"RegServer"}},
      {{"-RegServer"}, ServerSwitch::RegServer, {}},
      {{"/rEgSeRvEr"}, ServerSwitch::RegServer, {}},
      // The switch follows the second "-" (or any "-" or "/"), not only the first.
      {{"--RegServer"}, ServerSwitch::RegServer, {}},
      {{"//unregserver"}, ServerSwitch::UnregServer, {}},
      {{"-/Service"}, ServerSwitch::Service, {}},
      {{"x-RegServer"}, ServerSwitch::RegServer, {}},
      {{"-Embedding"}, ServerSwitch::None, {"-Embedding"}},
      {{"-Embedding", "/unregserver", "-RegServer"}, ServerSwitch::UnregServer, {"-Embedding"}},
      {{"-service"}, ServerSwitch::Service, {}},
      {{"-RegServerX"}, ServerSwitch::None, {"-RegServerX"}},
      {{"-Reg Server"}, ServerSwitch::None, {"-Reg Server"}},
      {{"-", "/"}, ServerSwitch::None, {"-", "/"}},
      // Help and version are whole arguments, spelt exactly, and take their turn.
      {{"--help"}, ServerSwitch::Help, {}},
      {{"-h"}, ServerSwitch::Help, {}},
      {{"--version"}, ServerSwitch::Version, {}},
      {{"--HELP"}, ServerSwitch::None, {"--HELP"}},
      {{"/h"}, ServerSwitch::None, {"/h"}},
      {{"-RegServer", "--help"}, ServerSwitch::RegServer, {}},
      {{"--version", "-RegServer"}, ServerSwitch::Version, {}},
      {{"--bogus", "-Service", "--other"}, ServerSwitch::Service, {"--bogus", "--other"}},
  };
  // Unrecognised tokens are gathered from the whole list, even after the deciding switch, as the
  // --bogus/--other case shows. Matching switches after the first are dropped silently.
  for (const Case& c : cases) {
    const ServerCommandLine line = ParseServerCommandLine(c.args);
    EXPECT_EQ(line.choice, c.expected) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.unrecognised, c.unrecognised) << ::testing::PrintToString(c.args);
  }
}

// Each LogFacts gives three flags, then the target and level texts. The journal is chosen
// automatically only when the first two flags are both true. The third flag turns plain stderr
// into priority-prefixed stderr. A numeric level such as 7 is accepted as debug.
TEST(LogChoiceTest, TheJournalWhenItRunsElseStandardError) {
  using Sink = LogChoice::Sink;
  struct Case {
    LogFacts facts;
    Sink sink;
    LogLevel threshold;
    bool problem;
  };
  const Case cases[] = {
      {{true, true, false, "", ""}, Sink::kJournal, LogLevel::kInfo, false},
      {{true, false, false, "", ""}, Sink::kStderrPlain, LogLevel::kInfo, false},
      {{false, true, false, "", ""}, Sink::kStderrPlain, LogLevel::kInfo, false},
      // Standard error read by the service manager gets priorities it understands.
      {{false, true, true, "", ""}, Sink::kStderrPrefixed, LogLevel::kInfo, false},
      {{true, true, true, "stderr", "debug"}, Sink::kStderrPrefixed, LogLevel::kDebug, false},
      {{true, true, false, "stderr", ""}, Sink::kStderrPlain, LogLevel::kInfo, false},
      {{true, false, false, "journal", "warning"}, Sink::kJournal, LogLevel::kWarning, false},
      {{false, false, false, "journal", ""}, Sink::kStderrPlain, LogLevel::kInfo, true},
      {{true, true, false, "syslog", ""}, Sink::kJournal, LogLevel::kInfo, true},
      {{false, false, false, "auto", "7"}, Sink::kStderrPlain, LogLevel::kDebug, false},
      {{false, false, false, "", "loud"}, Sink::kStderrPlain, LogLevel::kInfo, true},
  };
  // An explicit target overrides the automatic choice, except that journal falls back to plain
  // stderr with a problem when the first two flags are false. An unknown target or level keeps the
  // automatic sink or info and reports a problem.
  for (const Case& c : cases) {
    const LogChoice choice = ChooseLog(c.facts);
    const std::string what = "target '" + c.facts.target + "' level '" + c.facts.level + "'";
    EXPECT_EQ(choice.sink, c.sink) << what;
    EXPECT_EQ(choice.threshold, c.threshold) << what;
    // Only whether a problem text exists is compared here; its wording is checked in the next
    // test.
    EXPECT_EQ(!choice.problem.empty(), c.problem) << what << ": " << choice.problem;
  }
}

// LogNames replaces the identifier, the variable names and the journal threshold, so problem texts
// quote BRVSERVICE_LOG and BRVSERVICE_LOG_LEVEL. With both values invalid, syslog becomes auto,
// which picks the journal here. The bad level then falls back to this program's journal threshold,
// debug, rather than info.
TEST(LogChoiceTest, AnotherProgramsNamesAndItsJournalLevel) {
  LogNames names;
  names.identifier = "BrvService";
  names.targetVariable = "BRVSERVICE_LOG";
  names.levelVariable = "BRVSERVICE_LOG_LEVEL";
  names.journalThreshold = LogLevel::kDebug;
  // Its own level for the journal; standard error stays at info unless asked.
  EXPECT_EQ(ChooseLog({true, true, false, "", ""}, names).threshold, LogLevel::kDebug);
  // An explicit stderr target uses info unless a level is given, so the debug journal threshold
  // applies only to the journal.
  EXPECT_EQ(ChooseLog({true, true, false, "stderr", ""}, names).threshold, LogLevel::kInfo);
  EXPECT_EQ(ChooseLog({true, true, false, "stderr", "debug"}, names).threshold, LogLevel::kDebug);
  const LogChoice wrong = ChooseLog({true, true, false, "syslog", "loud"}, names);
  EXPECT_EQ(wrong.threshold, LogLevel::kDebug);
  EXPECT_NE(wrong.problem.find("BRVSERVICE_LOG_LEVEL=loud is not a level (error, warning, notice, info, debug): debug is used"),
            std::string::npos) << wrong.problem;
  EXPECT_EQ(ChooseLog({true, true, false, "syslog", ""}, names).problem,
            "BRVSERVICE_LOG=syslog is not journal, stderr or auto: auto is used");
}

// Both forms get the same four writes at an info threshold, and the debug line is dropped. Plain
// lines carry the program name plus a level word for warnings and errors. Prefixed lines carry the
// numeric priorities <6>, <4> and <3>.
TEST(StderrLogTest, LinesCarryTheProgramOrThePriorityAndHonourTheThreshold) {
  struct Case {
    StderrLog::Form form;
    const char* expected;
  };
  const Case cases[] = {
      {StderrLog::Form::kPlain, "VexoSrv: serving\nVexoSrv: warning: no device\nVexoSrv: error: broken\n"},
      {StderrLog::Form::kPriorityPrefix, "<6>serving\n<4>no device\n<3>broken\n"},
  };
  for (const Case& c : cases) {
    char* text = nullptr;
    size_t size = 0;
    // open_memstream gives StderrLog a FILE backed by memory. text and size are final only after
    // fclose, so the log is destroyed in the inner scope first, and the buffer is freed after it
    // is read.
    std::FILE* out = ::open_memstream(&text, &size);
    {
      StderrLog log(c.form, LogLevel::kInfo, out);
      log.Write(LogLevel::kInfo, "serving");
      log.Write(LogLevel::kDebug, "a tick");
      log.Write(LogLevel::kWarning, "no device");
      log.Write(LogLevel::kError, "broken");
    }
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), c.expected);
    std::free(text);
  }
}

// A path with no space or quote is written as it is. Otherwise it is wrapped in single quotes, and
// each quote inside becomes '\'' (close, escaped quote, reopen).
TEST(ExecLineTest, QuotesWhatTheBusWouldSplit) {
  EXPECT_EQ(ExecLine("/usr/lib/brivanor/VexoSrv"), "/usr/lib/brivanor/VexoSrv");
  EXPECT_EQ(ExecLine("/home/a b/VexoSrv"), "'/home/a b/VexoSrv'");
  EXPECT_EQ(ExecLine("/x/it's/VexoSrv"), "'/x/it'\\''s/VexoSrv'");
}

// Five signals 50 ms apart keep restarting the 100 ms quiet period, so none completes during the
// loop. The last signal comes at about 200 ms, so the callback fires near 300 ms; the bound leaves
// 10 ms of slack.
TEST(ShutdownMonitorTest, QuietPeriodRestartsWithEverySignal) {
  std::atomic<int32_t> locks{0};
  std::atomic<int> quiets{0};
  // The second callback reports how many locks are held, and the third runs when a quiet period
  // ends with none held.
  ShutdownMonitor monitor(100ms, [&] { return locks.load(); }, [&] { ++quiets; });
  monitor.Start();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    monitor.Signal();
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(quiets.load(), 0);
  while (quiets.load() == 0 && std::chrono::steady_clock::now() - start < 5s) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(quiets.load(), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
  // A held lock at the end of the quiet period means no quit.
  locks = 1;
  // With one lock held, the 100 ms period passes well within the 300 ms sleep without a second
  // call to the quiet callback.
  monitor.Signal();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(quiets.load(), 1);
  monitor.Stop();
}

// The table keeps one path per object and a reference count per client for that path; an object
// leaves the table only when no client holds it.
TEST(ObjectTableTest, PathsAndPerClientCounts) {
  using automation_test::Thing;
  automation::dbus::ObjectTable table("/r");
  {
    auto a = automation::MakeRef<Thing>(1);
    auto b = automation::MakeRef<Thing>(2);
    // Objects are numbered under the root's obj path. A second client handed the same object gets
    // the same path with its own count. A fixed name gives the root plus that name, and null gives
    // "/".
    EXPECT_EQ(table.Hand(a.get(), ":1.1"), "/r/obj/1");
    EXPECT_EQ(table.Hand(a.get(), ":1.2"), "/r/obj/1");  // same object, same path
    EXPECT_EQ(table.Hand(b.get(), ":1.1", "Fixed"), "/r/Fixed");
    EXPECT_EQ(table.Hand(nullptr, ":1.1"), "/");
  }
  // The local refs are gone, so both Things stay alive only through the table.
  EXPECT_EQ(Thing::live, 2);  // the table holds them
  // :1.3 never received /r/obj/1, so its release fails. :1.1's release succeeds, but :1.2 still
  // holds the object, so it stays exported until :1.2 is dropped.
  EXPECT_FALSE(table.Release("/r/obj/1", ":1.3"));  // holds none
  EXPECT_TRUE(table.Release("/r/obj/1", ":1.1"));
  EXPECT_TRUE(table.Exported("/r/obj/1"));
  EXPECT_TRUE(table.DropClient(":1.2"));
  EXPECT_FALSE(table.Exported("/r/obj/1"));
  EXPECT_EQ(Thing::live, 1);
  // Once an object has left the table, its path is unknown and AddRef cannot revive it. The fixed
  // path's count for :1.1 goes from 1 to 2, and dropping :1.1 frees the last Thing.
  EXPECT_FALSE(table.AddRef("/r/obj/1", ":1.1"));  // released paths stay unknown
  EXPECT_TRUE(table.AddRef("/r/Fixed", ":1.1"));
  EXPECT_EQ(table.CountFor("/r/Fixed", ":1.1"), 2);
  EXPECT_TRUE(table.DropClient(":1.1"));
  EXPECT_EQ(Thing::live, 0);
  // A new object never gets an old number.
  auto c = automation::MakeRef<Thing>(3);
  // Numbering continues past obj/1 even though that path is free again, giving obj/2.
  EXPECT_EQ(table.Hand(c.get(), ":1.1"), "/r/obj/2");
}

}  // namespace
}  // namespace vexosrv
