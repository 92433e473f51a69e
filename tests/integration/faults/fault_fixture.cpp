/*
 * Fault-test helpers: they start the simulated codec and the server as sandbox children, then wait
 * until each one really serves before returning its pid. Other helpers attach a client that
 * records the server's event stream and read the user's settings file directly. Readiness loops
 * report a timeout with a non-fatal failure and still return, so the test goes on with the log
 * already printed. WaitForChild reaps through waitpid, so it works only on direct children.
 * LockHolder holds an exclusive SQLite transaction on a settings file from its own connection
 * until Release rolls it back.
 */
#include "tests/integration/faults/fault_fixture.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <thread>

#include "settings/settings_tree.h"

namespace integration::faults {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives an empty path when the reply has no out values (a refused call leaves outs empty);
// otherwise it reads the first out as an object path.
QString PathOf(const MemberReply& reply) {
  return reply.outs.isEmpty() ? QString() : qvariant_cast<QDBusObjectPath>(reply.outs.at(0)).path();
}

QVariant ObjectArg(const QString& path) { return QVariant::fromValue(QDBusObjectPath(path)); }

// The narrowing to short makes Qt send the argument as a 16-bit D-Bus integer instead of a 32-bit
// one.
QVariant Short(int value) { return QVariant::fromValue(static_cast<short>(value)); }

// The board is installed into the sandbox's machine database before any simulator serves it.
pid_t FaultTest::StartDriver() {
  sandbox_->InstallBoard();
  return RestartDriver();
}

pid_t FaultTest::RestartDriver() {
  // This always serves boards/default.json. Spawn truncates simulator.log on each restart, so a
  // failure message shows only this run's output.
  const pid_t pid = sandbox_->Spawn({"kdrv22a-sim", "serve", "--board", BusSandbox::SourceDir() + "/boards/default.json",
                                     "--dir", sandbox_->DeviceDir()},
                                    sandbox_->dir() + "/simulator.log");
  // Its control socket answers once it serves (a device file left by a killed
  // simulator says nothing).
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The control command is polled every 10 ms. On timeout a non-fatal failure is recorded and the
  // pid is still returned.
  while (sandbox_->SimCtl({"log", "1"}).exitCode != 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the simulator did not come up: " << BusSandbox::ReadFile(sandbox_->dir() + "/simulator.log");
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  return pid;
}

pid_t FaultTest::StartServer(const std::vector<std::string>& prefix) {
  std::vector<std::string> argv = prefix;
  argv.push_back(BusSandbox::BinDir() + "/VexoSrv");
  argv.push_back("-Service");
  const pid_t pid = sandbox_->Spawn(argv, sandbox_->dir() + "/server.log");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // OwnerPid runs busctl on each pass. An older owner's pid never matches, so after a restart this
  // waits for the new server. A dead child ends the wait early, because it can never take the
  // name.
  while (sandbox_->OwnerPid() != pid) {
    if (std::chrono::steady_clock::now() > deadline || !BusSandbox::Alive(pid)) {
      ADD_FAILURE() << "the server did not take its bus name: " << ServerLog();
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  return pid;
}

std::string FaultTest::ServerLog() const { return BusSandbox::ReadFile(sandbox_->dir() + "/server.log"); }

// Returns the raw waitpid status (decode it with WIFEXITED/WIFSIGNALED). It polls with WNOHANG
// every 5 ms, and the -1 returned on timeout leaves the child unreaped.
int FaultTest::WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(5ms);
  }
}

// EXPECT rather than ASSERT, so a failed Create or Init is recorded and the client is still handed
// back to the test.
std::unique_ptr<BusClient> FaultTest::AttachAndListen() {
  auto client = NewClient();
  EXPECT_EQ(client->Create(), kApplication);
  const MemberReply init = client->Call(kApplication, "IApplication", "Init");
  EXPECT_EQ(init.status, 0) << init.description.toStdString() << init.errorMessage.toStdString();
  const QString source = PathOf(client->Call(kApplication, "IApplication", "get_VexoSrvCP"));
  // The jacks' changes of the first ticks are not what these tests watch.
  client->ListenForEvents({QStringLiteral("TraceMessage"), QStringLiteral("SettingsChanged"),
                           QStringLiteral("Terminated"), QStringLiteral("SignalAlert")});
  // Advise comes after ListenForEvents, so events sent in answer to the subscription find the
  // handlers already connected.
  const MemberReply advise = client->Call(source, "IConnectionPoint", "Advise");
  EXPECT_EQ(advise.status, 0) << advise.errorMessage.toStdString();
  return client;
}

// Each reason is the event's first argument; an event with no arguments counts as 0.
std::vector<int32_t> FaultTest::Terminations(const BusClient& client) {
  std::vector<int32_t> reasons;
  for (const ReceivedEvent& e : client.events()) {
    if (e.name == "Terminated") reasons.push_back(e.args.value(0).toInt());
  }
  return reasons;
}

fs::path FaultTest::UserDb() const { return fs::path(sandbox_->dir()) / "config" / "brivanor" / "user.db"; }

// An absent value or a non-number yields nullopt. The empty error sink keeps the tree's error
// reports out of the test output.
std::optional<int32_t> FaultTest::StoredNumber(const std::string& key, const std::string& name) const {
  settings::SettingsTree tree(UserDb(), settings::SettingsTree::Creation::kNever);
  tree.SetErrorSink([](const std::string&) {});
  const auto value = tree.ReadValue("Software\\Brivanor\\" + key, name, false);
  if (!value || !value->IsNumber()) return std::nullopt;
  return value->AsNumber();
}

// BEGIN EXCLUSIVE takes the write lock at once, so no other connection can write the file until
// Release.
LockHolder::LockHolder(const fs::path& file) {
  EXPECT_TRUE(db_.Open(file, settings::SqliteConnection::Mode::kReadWrite, 0)) << db_.ErrorMessage();
  EXPECT_TRUE(db_.Exec("BEGIN EXCLUSIVE")) << db_.ErrorMessage();
}

// The rollback drops the open transaction and leaves the file's contents as they were when the
// lock was taken.
void LockHolder::Release() { EXPECT_TRUE(db_.Exec("ROLLBACK")) << db_.ErrorMessage(); }

}  // namespace integration::faults
