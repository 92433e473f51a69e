/*
 * Drives EventLog through its C++ members and through its generated dispatch table, using a
 * SteppingCounter as the cycle counter so that every timestamp, and so every dump, is repeatable.
 * Events go into a ring, 100 records by default, that overwrites the oldest record. Counters for
 * LogIDs 0 to 365 keep counting events even after they are overwritten, and both put_logSize and
 * ClearLogs reset the ring and the counters. The dump tests check the tab-separated file against a
 * reference and check which rows are skipped. They also check that planted links, fifos and open
 * or redirected state folders leave the victim file unchanged while WriteExcelLogFile still
 * returns S_OK. The default target lies under XDG_STATE_HOME or HOME, which each case sets through
 * ScopedEnv.
 */
#include "VexoSrv/core/event_log.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/variant.h"
#include "tests/support/temp_dir.h"
#include "tests/support/status_assertions.h"

namespace vexosrv {
namespace {

namespace fs = std::filesystem;

// Hands out base, base + step, base + 2 * step, ... so dumps are repeatable.
struct SteppingCounter {
  // The value the next Read returns.
  uint64_t next;
  // Added after every Read; a step of zero makes every reading the same.
  uint64_t step;

  // A plain function taking void* so that it fits CycleCounter's callback; self is the
  // SteppingCounter that counter() passes along.
  static uint64_t Read(void* self) noexcept {
    auto* counter = static_cast<SteppingCounter*>(self);
    const uint64_t value = counter->next;
    counter->next += counter->step;
    return value;
  }
  // The CycleCounter keeps a pointer to this object, so the object must outlive the log that reads
  // through it.
  CycleCounter counter() { return CycleCounter(&Read, this); }
};

// Opened in binary mode so the comparison with the reference sees the bytes exactly as written.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// getline drops each '\n'; a final line without one is kept, and a trailing newline adds no empty
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  // old_ stays empty when the variable was unset, which tells the destructor to unset it rather
  // than restore it.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Held as a pointer and not copied, so the caller's string must outlive the ScopedEnv; the tests
  // pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

int32_t Count(EventLog* log, int32_t id) {
  // Starts at -7 so that a get_logIDcount that leaves its output untouched cannot pass for a count
  // of 0.
  int32_t count = -7;
  EXPECT_EQ(log->get_logIDcount(static_cast<LogID>(id), &count), automation::S_OK);
  return count;
}

class EventLogTest : public ::testing::Test {
 protected:
  // Event k (from 1) gets LogID k, distinct arguments and the counter value
  // base + (k - 1) * step, chosen so the high half changes and the low half
  // crosses 2^31 within a few events.
  void LogNumberedEvents(int first, int last) {
    // For k = 3 the record holds LogID 3 and the arguments 3, -3, 196608 and INT32_MIN + 3.
    for (int k = first; k <= last; ++k) {
      EXPECT_EQ(log->LogEvent(static_cast<LogID>(k), k, -k, k * 65536, INT32_MIN + k), automation::S_OK);
    }
  }

  // Event 1 reads 0x2F0000000 (high 2, low 0xF0000000); eight steps add 0x10000000, so event 9
  // reads 0x300000000 and the high half becomes 3.
  SteppingCounter fake{0x00000002F0000000u, 0x02000000u};
  // Declared after fake, so the counter this log points to is built before it and destroyed after
  // it.
  automation::Ref<EventLog> log = automation::MakeRef<EventLog>(fake.counter());
  test_support::TempDir temp{"eventlog-test-"};
};

TEST_F(EventLogTest, RingKeepsNewestEventsInBufferOrderAndDumpMatchesReference) {
  int32_t size = 0;
  ASSERT_EQ(log->get_logSize(&size), automation::S_OK);
  // 100 is the ring size of a new log.
  ASSERT_EQ(size, 100);

  LogNumberedEvents(1, 150);

  EXPECT_EQ(log->total(), 150u);
  // 150 % 100 = 50, so the next record will overwrite position 50.
  EXPECT_EQ(log->writePosition(), 50);
  for (int32_t i = 0; i < 100; ++i) {
    // Events 101 to 150 overwrote positions 0 to 49; positions 50 to 99 still hold events 51 to
    // 100.
    const int expected = i < 50 ? 101 + i : i + 1;
    EXPECT_EQ(log->at(i).arg1, expected) << "position " << i;
    EXPECT_EQ(log->at(i).logId, expected) << "position " << i;
  }
  // Overwritten records stay counted.
  EXPECT_EQ(Count(log.get(), 1), 1);
  EXPECT_EQ(Count(log.get(), 150), 1);
  // LogID 151 was never logged.
  EXPECT_EQ(Count(log.get(), 151), 0);

  const fs::path dump = temp.path() / "analysis.xls";
  // SetDumpPath replaces the default target, so WriteExcelLogFile writes to this path.
  log->SetDumpPath(dump);
  ASSERT_EQ(log->WriteExcelLogFile(), automation::S_OK);

  const fs::path reference = fs::path(VEXOSRV_CORE_TEST_DATA) / "eventlog_150.xls";
  const std::vector<std::string> expected = Lines(ReadFile(reference));
  const std::vector<std::string> actual = Lines(ReadFile(dump));
  // The reference has one line per position of the full 100-record ring.
  ASSERT_EQ(expected.size(), 100u) << "reference file missing or short: " << reference;
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The lines are compared one by one first so that a mismatch names its line; the whole-file
    // check after that also catches line-ending differences or a missing final newline.
    EXPECT_EQ(actual[i], expected[i]) << "dump line " << i + 1;
  }
  EXPECT_EQ(ReadFile(dump), ReadFile(reference));
}

// The bus reaches the log only through the generated table: the members must land
// on the right implementation with their arguments in order.
TEST_F(EventLogTest, MembersAnswerThroughTheDispatchTable) {
  // The table is looked up by interface name, the same way the bus finds it.
  const automation::DispatchTable* table = FindDispatchTable("IEventLog");
  ASSERT_NE(table, nullptr);
  const auto call = [&](std::string_view wireName, std::vector<automation::Variant> in) {
    std::vector<automation::Variant> out;
    const automation::DispatchMember* member = table->Find(wireName);
    EXPECT_NE(member, nullptr) << wireName;
    if (member == nullptr) return out;
    // The log is passed as a plain IDispatch, so the call reaches EventLog only through the
    // table's invoke.
    EXPECT_EQ(member->invoke(static_cast<automation::IDispatch*>(log.get()), in, out), automation::S_OK) << wireName;
    return out;
  };

  // This is the first counter reading, 0x2F0000000; the returned timestamp is its low half,
  // 0xF0000000, as an int32.
  auto out = call("LogEventReturnTimestamp", {int32_t{5}, int32_t{11}, int32_t{12}, int32_t{13}, int32_t{14}});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].as<int32_t>(), static_cast<int32_t>(0xF0000000u));
  EXPECT_EQ(log->at(0).arg1, 11);
  EXPECT_EQ(log->at(0).arg4, 14);

  call("LogEvent", {int32_t{5}, int32_t{21}, int32_t{22}, int32_t{23}, int32_t{24}});
  EXPECT_EQ(log->at(1).arg2, 22);
  // Event 5 was logged twice, once by LogEventReturnTimestamp and once by LogEvent.
  EXPECT_EQ(call("get_logIDcount", {int32_t{5}}).at(0).as<int32_t>(), 2);
  EXPECT_EQ(call("get_logIDcount", {int32_t{366}}).at(0).as<int32_t>(), 0);
  EXPECT_EQ(call("get_logIDMax", {}).at(0).as<int32_t>(), 365);

  // This is only the third reading, 0x2F4000000, because the count and max queries above read no
  // time; it splits into high 2 and low 0xF4000000.
  out = call("ReadTimeStampCode", {});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].as<uint32_t>(), 2u);
  EXPECT_EQ(out[1].as<uint32_t>(), 0xF4000000u);

  call("put_logSize", {int32_t{10}});
  EXPECT_EQ(call("get_logSize", {}).at(0).as<int32_t>(), 10);
  // Resizing also cleared the counter for event 5.
  EXPECT_EQ(call("get_logIDcount", {int32_t{5}}).at(0).as<int32_t>(), 0);
  call("ClearLogs", {});
}

TEST_F(EventLogTest, CountersExistOnlyForIdentifiersZeroTo365) {
  struct Case {
    int32_t id;
    int32_t expectedCount;
  };
  for (int i = 0; i < 3; ++i) {
    // Each of the four identifiers is logged three times, but only 0 and 365 are counted.
    EXPECT_SUCCEEDED(log->LogEvent(static_cast<LogID>(0), 0, 0, 0, 0));
    EXPECT_SUCCEEDED(log->LogEvent(static_cast<LogID>(365), 0, 0, 0, 0));
    EXPECT_SUCCEEDED(log->LogEvent(static_cast<LogID>(366), 0, 0, 0, 0));
    EXPECT_SUCCEEDED(log->LogEvent(static_cast<LogID>(-1), 0, 0, 0, 0));
  }
  // LogID 1 was never logged, and the int32 extremes show that no identifier wraps into the
  // counted range.
  const Case cases[] = {
      {0, 3}, {365, 3}, {366, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}, {1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Count(log.get(), c.id), c.expectedCount) << "LogID " << c.id;

  int32_t max = 0;
  ASSERT_EQ(log->get_logIDMax(&max), automation::S_OK);
  EXPECT_EQ(max, 365);
}

TEST_F(EventLogTest, DumpSkipsEmptyIdentifierButKeepsUncountedOnes) {
  // This LogID 0 event lands at position 0 and is left out of the dump; 366 and -5 have no counter
  // but are still written.
  EXPECT_SUCCEEDED(log->LogEvent(static_cast<LogID>(0), 1, 1, 1, 1));
  EXPECT_SUCCEEDED(log->LogEvent(static_cast<LogID>(366), 2, 2, 2, 2));
  EXPECT_SUCCEEDED(log->LogEvent(static_cast<LogID>(-5), 3, 3, 3, 3));
  EXPECT_SUCCEEDED(log->LogEvent(static_cast<LogID>(7), 4, 4, 4, 4));
  EXPECT_EQ(log->total(), 4u);
  EXPECT_EQ(Count(log.get(), 0), 1);

  const fs::path dump = temp.path() / "analysis.xls";
  ASSERT_TRUE(log->WriteDump(dump));
  const std::vector<std::string> lines = Lines(ReadFile(dump));
  // Three rows remain: the LogID 0 event at position 0 is dropped, and so are the 96 unused
  // positions, whose LogID is also 0.
  ASSERT_EQ(lines.size(), 3u);
  // Rows keep their buffer position in the formulas (position 1 is row 2).
  EXPECT_EQ(lines[0].substr(0, lines[0].find("\t=")), "2\t-234881024\t366\t2\t2\t2\t2");
  EXPECT_NE(lines[0].find("ISBLANK($A2)"), std::string::npos);
  EXPECT_NE(lines[0].find("H2-H1"), std::string::npos);
  // Each event adds 0x02000000 to the low half, which gives -201326592 here and -167772160 in the
  // next row.
  EXPECT_EQ(lines[1].substr(0, lines[1].find("\t=")), "2\t-201326592\t-5\t3\t3\t3\t3");
  EXPECT_EQ(lines[2].substr(0, lines[2].find("\t=")), "2\t-167772160\t7\t4\t4\t4\t4");
}

TEST_F(EventLogTest, TimeStampsSplitIntoHalves) {
  // With step 0, every reading is 0x0123456789ABCDEF.
  SteppingCounter fixed{0x0123456789ABCDEFu, 0};
  auto fixedLog = automation::MakeRef<EventLog>(fixed.counter());

  uint32_t high = 0;
  uint32_t low = 0;
  ASSERT_EQ(fixedLog->ReadTimeStampCode(&high, &low), automation::S_OK);
  EXPECT_EQ(high, 0x01234567u);
  EXPECT_EQ(low, 0x89ABCDEFu);
  // A null high pointer gives E_POINTER.
  EXPECT_EQ(fixedLog->ReadTimeStampCode(nullptr, &low), automation::E_POINTER);

  int32_t timestamp = 0;
  ASSERT_EQ(fixedLog->LogEventReturnTimestamp(static_cast<LogID>(3), 1, 2, 3, 4, &timestamp), automation::S_OK);
  // The returned timestamp is the low half only, while the record stores both halves.
  EXPECT_EQ(static_cast<uint32_t>(timestamp), 0x89ABCDEFu);
  EXPECT_EQ(fixedLog->at(0).highTime, 0x01234567u);
  EXPECT_EQ(fixedLog->at(0).lowTime, 0x89ABCDEFu);
  EXPECT_EQ(fixedLog->at(0).reserved, 0u);
  EXPECT_EQ(Count(fixedLog.get(), 3), 1);
}

TEST(EventLogHardwareCounter, Advances) {
  // No counter is given, so this log reads the real counter.
  auto log = automation::MakeRef<EventLog>();
  uint32_t high1 = 0, low1 = 0, high2 = 0, low2 = 0;
  ASSERT_EQ(log->ReadTimeStampCode(&high1, &low1), automation::S_OK);
  // A 1 ms pause so that the two readings differ.
  usleep(1000);
  ASSERT_EQ(log->ReadTimeStampCode(&high2, &low2), automation::S_OK);
  EXPECT_NE((uint64_t{high1} << 32) | low1, (uint64_t{high2} << 32) | low2);
  const uint64_t a = ReadMonotonicNanoseconds();
  const uint64_t b = ReadMonotonicNanoseconds();
  // Only non-decreasing is required, since two back-to-back reads may be equal.
  EXPECT_LE(a, b);
}

TEST_F(EventLogTest, SettingSizeDiscardsEverything) {
  struct Case {
    int32_t requested;
    automation::Status status;
    int32_t size;
  };
  const Case cases[] = {
      {10, automation::S_OK, 10},
      {1, automation::S_OK, 1},
      {0, automation::S_OK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    // Each case starts from a 100-record ring holding 30 events.
    ASSERT_EQ(log->put_logSize(100), automation::S_OK);
    LogNumberedEvents(1, 30);
    ASSERT_EQ(Count(log.get(), 5), 1);

    EXPECT_EQ(log->put_logSize(c.requested), c.status);
    int32_t size = -1;
    ASSERT_EQ(log->get_logSize(&size), automation::S_OK);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(log->total(), 0u);
    EXPECT_EQ(log->writePosition(), 0);
    EXPECT_EQ(Count(log.get(), 5), 0);
    // Every record of the new ring starts zeroed.
    for (int32_t i = 0; i < size; ++i) EXPECT_EQ(log->at(i).logId, 0) << "position " << i;

    // The new ring wraps at its own size; without a ring nothing is kept.
    LogNumberedEvents(1, 12);
    // With size 0 nothing is stored, so total stays 0.
    EXPECT_EQ(log->total(), size > 0 ? 12u : 0u);
    if (size > 0) {
      // For example, 12 % 10 = 2 and 12 % 1 = 0.
      EXPECT_EQ(log->writePosition(), 12 % size);
    }
    // With size 0 even the counter for event 5 is not updated.
    EXPECT_EQ(Count(log.get(), 5), size > 0 ? 1 : 0);
    const fs::path dump = temp.path() / ("size" + std::to_string(c.requested));
    // An empty ring writes no file, and WriteDump returns false.
    EXPECT_EQ(log->WriteDump(dump), size > 0);
    EXPECT_EQ(fs::exists(dump), size > 0);
  }
}

TEST_F(EventLogTest, RefusedSizeKeepsTheLog) {
  ASSERT_EQ(log->put_logSize(100), automation::S_OK);
  LogNumberedEvents(1, 30);
  // Beyond 2^20 records (32 MiB) nobody reads a log; a client must not size memory at will.
  for (const int32_t refused : {-1, -5, (1 << 20) + 1, std::numeric_limits<int32_t>::max()}) {
    // Each refused size leaves the size, the records and the counters as they were.
    EXPECT_EQ(log->put_logSize(refused), automation::E_INVALIDARG) << refused;
    int32_t size = -1;
    ASSERT_EQ(log->get_logSize(&size), automation::S_OK);
    EXPECT_EQ(size, 100) << refused;
    EXPECT_EQ(log->total(), 30u) << refused;
    EXPECT_EQ(Count(log.get(), 5), 1) << refused;
  }
}

TEST_F(EventLogTest, ClearLogsLeavesNothingToDump) {
  LogNumberedEvents(1, 120);
  // ClearLogs keeps the ring size but zeroes the records, the counters and the write position.
  ASSERT_EQ(log->ClearLogs(), automation::S_OK);
  EXPECT_EQ(log->total(), 0u);
  EXPECT_EQ(log->writePosition(), 0);
  for (int32_t id : {1, 20, 120}) EXPECT_EQ(Count(log.get(), id), 0);
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(log->at(i).arg1, 0);

  const fs::path dump = temp.path() / "analysis.xls";
  log->SetDumpPath(dump);
  // With nothing to dump, the call still returns S_OK but creates no file.
  EXPECT_EQ(log->WriteExcelLogFile(), automation::S_OK);
  EXPECT_FALSE(fs::exists(dump));

  // A later event starts again at position 0.
  LogNumberedEvents(7, 7);
  EXPECT_EQ(log->at(0).logId, 7);
  EXPECT_EQ(log->writePosition(), 1);
}

TEST_F(EventLogTest, DumpOverwritesAnExistingFile) {
  const fs::path dump = temp.path() / "analysis.xls";
  // The existing file is longer than the two-line dump that replaces it.
  std::ofstream(dump) << std::string(20000, 'x');
  LogNumberedEvents(1, 2);
  ASSERT_TRUE(log->WriteDump(dump));
  EXPECT_EQ(Lines(ReadFile(dump)).size(), 2u);
  // No 'x' is left, so the old content was cut off rather than partly overwritten.
  EXPECT_EQ(ReadFile(dump).find('x'), std::string::npos);
}

TEST_F(EventLogTest, DumpDoesNotWriteThroughPlantedFiles) {
  struct Case {
    const char* name;
    // A function pointer is enough here because lambdas without captures convert to one.
    void (*plant)(const fs::path& at, const fs::path& victim);
  };
  const Case cases[] = {
      {"symbolic link", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
      {"fifo", [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
  };
  LogNumberedEvents(1, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path victim = temp.path() / (std::string(c.name) + ".victim");
    std::ofstream(victim) << "precious";
    const fs::path dump = temp.path() / (std::string(c.name) + ".xls");
    c.plant(dump, victim);

    log->SetDumpPath(dump);
    EXPECT_EQ(log->WriteExcelLogFile(), automation::S_OK);  // failure stays silent
    // Both planted kinds are refused: WriteExcelLogFile returns S_OK anyway, and WriteDump returns
    // false.
    EXPECT_FALSE(log->WriteDump(dump));
    EXPECT_EQ(ReadFile(victim), "precious");
  }
  // The link itself is left in place.
  EXPECT_TRUE(fs::is_symlink(temp.path() / "symbolic link.xls"));
}

// The state folder is where a planted link or a foreign folder would do harm: the
// dump then goes nowhere, and the file it would have overwritten stays as it was.
TEST_F(EventLogTest, DumpDoesNotWriteIntoAPlantedOrOpenStateFolder) {
  struct Case {
    const char* name;
    // Puts something at `folder` ($XDG_STATE_HOME/brivanor) that leads to `victim`,
    // a folder holding the user's analysis.xls.
    void (*plant)(const fs::path& folder, const fs::path& victim);
  };
  const Case cases[] = {
      {"symbolic link to another folder", [](const fs::path& folder, const fs::path& victim) {
         fs::create_symlink(victim, folder);
       }},
      {"folder others may write, with a hard link", [](const fs::path& folder, const fs::path& victim) {
         fs::create_directory(folder);
         // The hard link makes the folder's analysis.xls the same file as the victim's.
         fs::create_hard_link(victim / "analysis.xls", folder / "analysis.xls");
         // Mode 0777 lets any user write into the folder.
         ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
       }},
  };
  LogNumberedEvents(1, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = temp.path() / c.name;
    const fs::path victim = base / "victim";
    // Each case gets its own base, so the planted folders of the two cases stay apart.
    fs::create_directories(victim);
    std::ofstream(victim / "analysis.xls") << "precious";
    fs::create_directories(base / "state");
    c.plant(base / "state" / "brivanor", victim);
    // Set after planting, so the default dump target lies inside the planted brivanor folder; the
    // variable is restored at the end of the iteration.
    ScopedEnv state("XDG_STATE_HOME", (base / "state").string());

    // No dump path is set here, so the call writes to the default target.
    EXPECT_EQ(log->WriteExcelLogFile(), automation::S_OK);  // failure stays silent
    EXPECT_EQ(ReadFile(victim / "analysis.xls"), "precious");
  }
}

TEST_F(EventLogTest, DefaultDumpGoesToPrivateStateFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> stateHome;  // relative to the temp dir when set
    fs::path expectedDir;                  // relative to the temp dir
  };
  const Case cases[] = {
      {"XDG_STATE_HOME", "state", "state/brivanor"},
      {"default under HOME", std::nullopt, "home/.local/state/brivanor"},
      {"relative XDG_STATE_HOME ignored", "relative", "home/.local/state/brivanor"},
  };
  LogNumberedEvents(1, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> stateHome;
    // "relative" becomes the relative path relative/state, which must be ignored; any other value
    // becomes an absolute path in the temp dir.
    if (c.stateHome) stateHome = *c.stateHome == "relative" ? "relative/state" : (temp.path() / *c.stateHome).string();
    // HOME is set in every case so that the fallback also lands inside the temp dir.
    ScopedEnv home("HOME", (temp.path() / "home").string());
    // nullopt unsets XDG_STATE_HOME.
    ScopedEnv state("XDG_STATE_HOME", stateHome);

    const fs::path dir = temp.path() / c.expectedDir;
    EXPECT_EQ(log->DumpTarget(), dir / "analysis.xls");
    ASSERT_EQ(log->WriteExcelLogFile(), automation::S_OK);
    ASSERT_TRUE(fs::exists(dir / "analysis.xls"));
    EXPECT_EQ(Lines(ReadFile(dir / "analysis.xls")).size(), 3u);
    struct stat info {};
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    // The folder is created private to its owner, with mode 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(stat((dir / "analysis.xls").c_str(), &info), 0);
    // The dump file gets mode 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Removed so that the next case, which may use the same folder, has to create it again.
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace vexosrv
