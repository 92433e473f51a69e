// Clients and the server end abruptly: clients killed while they hold objects and
// subscriptions, and the server terminated while clients keep it busy. The server
// keeps serving (or ends cleanly), and nothing a client was told is kept is lost.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <atomic>
#include <csignal>
#include <thread>

#include "settings/sqlite_connection.h"
#include "tests/integration/faults/fault_fixture.h"

#ifndef HELD_CLIENT_PATH
#error "HELD_CLIENT_PATH must name the held_client program"
#endif

namespace integration::faults {
namespace {

using namespace std::chrono_literals;

class ClientFaultTest : public FaultTest {};

TEST_F(ClientFaultTest, KilledClientsLeaveNothingBehind) {
  StartDriver();
  auto watcher = AttachAndListen();  // subscription 1
  const pid_t server = ServerPid();
  std::vector<pid_t> held;
  for (int i = 0; i < 3; ++i) {
    const std::string out = sandbox_->dir() + "/held" + std::to_string(i) + ".out";
    held.push_back(sandbox_->Spawn({HELD_CLIENT_PATH}, out));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (BusSandbox::ReadFile(out).find("ready") == std::string::npos) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << BusSandbox::ReadFile(out);
      ASSERT_TRUE(BusSandbox::Alive(held.back())) << BusSandbox::ReadFile(out);
      std::this_thread::sleep_for(10ms);
    }
  }
  for (pid_t pid : held) ::kill(pid, SIGKILL);
  for (pid_t pid : held) ASSERT_TRUE(BusSandbox::WaitForExit(pid, 5s));
  BusClient::Pump(300ms);

  // Served as before, by the same process.
  EXPECT_EQ(ServerPid(), server);
  EXPECT_EQ(watcher->Call(kApplication, "IApplication", "get_PollingPeriod", {}, kAnswerMs).status, 0);
  // The dead clients' subscriptions are gone: a newcomer gets the first free one,
  // and an event reaches exactly the two living subscribers.
  auto newcomer = NewClient();
  ASSERT_EQ(newcomer->Create(), kApplication);
  const QString source = PathOf(newcomer->Call(kApplication, "IApplication", "get_VexoSrvCP"));
  newcomer->ListenForEvents({QStringLiteral("TraceMessage")});
  const MemberReply advise = newcomer->Call(source, "IConnectionPoint", "Advise");
  ASSERT_EQ(advise.status, 0);
  EXPECT_EQ(advise.outs.value(0).toUInt(), 2u) << "the first dead client's entry is still taken";
  ASSERT_EQ(newcomer->Call(kApplication, "IApplication", "Trace", {QStringLiteral("still here")}).status, 0);
  ASSERT_TRUE(watcher->WaitForEvents(1, 5s));
  ASSERT_TRUE(newcomer->WaitForEvents(1, 5s));
  BusClient::Pump(200ms);
  EXPECT_EQ(watcher->events().size(), 1u);
  EXPECT_EQ(newcomer->events().size(), 1u);

  // Nothing the dead clients held keeps the server: once the living ones leave,
  // it ends by itself.
  watcher->Disconnect();
  newcomer->Disconnect();
  EXPECT_TRUE(BusSandbox::WaitForExit(server, 10s)) << "the server still counts references of dead clients";
}

// One call that never starts a server: load that outlives the server must not
// activate a new one behind the test's back.
MemberReply CallRunningServer(QDBusConnection& bus, const QString& path, const QString& interface,
                              const QString& method, const QVariantList& args = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.brivanor.VexoSrv"), path,
                                                     QStringLiteral("com.brivanor.VexoSrv.") + interface, method);
  call.setArguments(args);
  call.setAutoStartService(false);
  const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerMs);
  MemberReply result;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
    result.error = reply.errorName().isEmpty() ? QStringLiteral("malformed reply") : reply.errorName();
    result.status = -1;
    return result;
  }
  result.status = reply.arguments().at(0).toInt();
  result.outs = reply.arguments().mid(2);
  return result;
}

TEST_F(ClientFaultTest, TerminatedUnderLoadEndsCleanlyAndKeepsWhatItAccepted) {
  StartDriver();
  const pid_t server = StartServer();
  auto client = NewClient();
  ASSERT_EQ(client->Create(), kApplication);

  // One writer puts a new polling period again and again; others save the
  // settings and read registers meanwhile.
  std::atomic<bool> stop{false};
  std::atomic<int> lastAccepted{-1};
  std::atomic<int> lastSent{-1};
  std::atomic<int> accepted{0};
  std::vector<std::thread> load;
  load.emplace_back([&] {
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(sandbox_->busAddress()), "writer");
    for (int period = 100; !stop && period < 60000; ++period) {
      lastSent = period;
      if (CallRunningServer(bus, kApplication, "IApplication", "put_PollingPeriod", {period}).status != 0) break;
      lastAccepted = period;
      ++accepted;
    }
    QDBusConnection::disconnectFromBus("writer");
  });
  for (int i = 0; i < 2; ++i) {
    load.emplace_back([&, i] {
      const QString name = QStringLiteral("saver%1").arg(i);
      QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(sandbox_->busAddress()), name);
      while (!stop) {
        if (CallRunningServer(bus, kApplication, "IApplication", "SaveSettingsToRegistry", {1}).status != 0) break;
        if (CallRunningServer(bus, kApplication, "IApplication", "get_DriverVersion").status != 0) break;
      }
      QDBusConnection::disconnectFromBus(name);
    });
  }
  const auto busy = std::chrono::steady_clock::now() + 10s;
  while (accepted < 200 && std::chrono::steady_clock::now() < busy) std::this_thread::sleep_for(1ms);

  ::kill(server, SIGTERM);
  const int status = WaitForChild(server, 10s);
  stop = true;
  for (std::thread& t : load) t.join();
  ASSERT_GE(accepted, 200) << "the load never got going";
  ASSERT_NE(status, -1) << "the server did not end after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the server did not end cleanly: status " << status << "\n" << ServerLog();

  settings::SqliteConnection db;
  ASSERT_TRUE(db.Open(UserDb(), settings::SqliteConnection::Mode::kReadWrite, 1000)) << db.ErrorMessage();
  {
    settings::Statement check(db, "PRAGMA integrity_check");
    ASSERT_EQ(check.Step(), SQLITE_ROW) << db.ErrorMessage();
    EXPECT_EQ(check.Text(0), "ok");
  }
  db.Close();
  // The last period a client was told was taken is in the file (or the one sent
  // after it, taken while its answer was lost with the server).
  const std::optional<int32_t> stored = StoredNumber("JackSense2", "PollingPeriod");
  ASSERT_TRUE(stored.has_value());
  EXPECT_GE(*stored, lastAccepted.load());
  EXPECT_LE(*stored, lastSent.load());
}

}  // namespace
}  // namespace integration::faults
