// The server's plain parts: the switch parser, the object table, the quiet-period
// monitor, the Exec= quoting.
#include <gtest/gtest.h>

#include <atomic>

#include "VexoSrv/server/command_line.h"
#include "VexoSrv/server/registration.h"
#include "VexoSrv/server/shutdown_monitor.h"
#include "automation/dbus/object_table.h"
#include "automation/object.h"
#include "tests/automation/test_interfaces.h"

namespace vexosrv {
namespace {

using namespace std::chrono_literals;

TEST(ServerSwitchTest, FirstMatchingTokenDecides) {
  struct Case {
    std::vector<std::string> args;
    ServerSwitch expected;
  };
  const Case cases[] = {
      {{}, ServerSwitch::None},
      {{"RegServer"}, ServerSwitch::None},
      {{"-RegServer"}, ServerSwitch::RegServer},
      {{"/rEgSeRvEr"}, ServerSwitch::RegServer},
      {{"-Embedding"}, ServerSwitch::None},
      {{"-Embedding", "/unregserver", "-RegServer"}, ServerSwitch::UnregServer},
      {{"-service"}, ServerSwitch::Service},
      {{"-RegServerX"}, ServerSwitch::None},
      {{"-", "/"}, ServerSwitch::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseServerSwitch(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
}

TEST(ExecLineTest, QuotesWhatTheBusWouldSplit) {
  EXPECT_EQ(ExecLine("/usr/lib/brivanor/VexoSrv"), "/usr/lib/brivanor/VexoSrv");
  EXPECT_EQ(ExecLine("/home/a b/VexoSrv"), "'/home/a b/VexoSrv'");
  EXPECT_EQ(ExecLine("/x/it's/VexoSrv"), "'/x/it'\\''s/VexoSrv'");
}

TEST(ShutdownMonitorTest, QuietPeriodRestartsWithEverySignal) {
  std::atomic<int32_t> locks{0};
  std::atomic<int> quiets{0};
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
  monitor.Signal();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(quiets.load(), 1);
  monitor.Stop();
}

TEST(ObjectTableTest, PathsAndPerClientCounts) {
  using automation_test::Thing;
  automation::dbus::ObjectTable table("/r");
  {
    auto a = automation::MakeRef<Thing>(1);
    auto b = automation::MakeRef<Thing>(2);
    EXPECT_EQ(table.Hand(a.get(), ":1.1"), "/r/obj/1");
    EXPECT_EQ(table.Hand(a.get(), ":1.2"), "/r/obj/1");  // same object, same path
    EXPECT_EQ(table.Hand(b.get(), ":1.1", "Fixed"), "/r/Fixed");
    EXPECT_EQ(table.Hand(nullptr, ":1.1"), "/");
  }
  EXPECT_EQ(Thing::live, 2);  // the table holds them
  EXPECT_FALSE(table.Release("/r/obj/1", ":1.3"));  // holds none
  EXPECT_TRUE(table.Release("/r/obj/1", ":1.1"));
  EXPECT_TRUE(table.Exported("/r/obj/1"));
  EXPECT_TRUE(table.DropClient(":1.2"));
  EXPECT_FALSE(table.Exported("/r/obj/1"));
  EXPECT_EQ(Thing::live, 1);
  EXPECT_FALSE(table.AddRef("/r/obj/1", ":1.1"));  // released paths stay unknown
  EXPECT_TRUE(table.AddRef("/r/Fixed", ":1.1"));
  EXPECT_EQ(table.CountFor("/r/Fixed", ":1.1"), 2);
  EXPECT_TRUE(table.DropClient(":1.1"));
  EXPECT_EQ(Thing::live, 0);
  // A new object never gets an old number.
  auto c = automation::MakeRef<Thing>(3);
  EXPECT_EQ(table.Hand(c.get(), ":1.1"), "/r/obj/2");
}

}  // namespace
}  // namespace vexosrv
