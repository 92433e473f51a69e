// How long the activated server lives: one shared Application, the quiet period
// after the last release, the extra second before exit, clients leaving.
#include <QDBusObjectPath>

#include "tests/integration/harness/integration_test.h"

namespace integration {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Both Create and GetActiveObject are expected to return this fixed path for the Application.
const QString kApplication = QStringLiteral("/com/brivanor/VexoSrv/Application");

class LifetimeTest : public IntegrationTest {};

TEST_F(LifetimeTest, TwoClientsShareOneApplication) {
  auto first = NewClient();
  auto second = NewClient();
  ASSERT_EQ(first->Create(), kApplication);
  ASSERT_EQ(second->Create(), kApplication);
  // A value written by one client and read back by the other shows that the equal paths lead to
  // one shared object, not two copies.
  ASSERT_EQ(first->Call(kApplication, "IApplication", "put_PollingPeriod", {1000}).status, 0);
  const MemberReply read = second->Call(kApplication, "IApplication", "get_PollingPeriod");
  ASSERT_EQ(read.status, 0) << read.errorMessage.toStdString();
  EXPECT_EQ(read.outs.at(0).toInt(), 1000);
  // Attaching finds the same object.
  const MemberReply active = second->Call("/com/brivanor/VexoSrv", "ClassFactory", "GetActiveObject",
                                          {QString("VexoSrv.Application.1")});
  // The versioned ProgID VexoSrv.Application.1 must resolve to the same running object as the
  // unversioned one.
  EXPECT_EQ(active.status, 0);
  EXPECT_EQ(qvariant_cast<QDBusObjectPath>(active.outs.at(0)).path(), kApplication);
}

TEST_F(LifetimeTest, ProcessEndsAfterQuietPeriodPlusOneSecond) {
  auto client = NewClient();
  ASSERT_EQ(client->Create(), kApplication);
  const pid_t server = ServerPid();
  ASSERT_GT(server, 0);
  ASSERT_EQ(client->Release(kApplication).status, 0);
  const auto released = Clock::now();
  // Timing starts when the release reply arrives. Exiting sooner than 1.4 s fails, as does a
  // server that lingers past 4 s; the server must exit within 10 s at all.
  ASSERT_TRUE(BusSandbox::WaitForExit(server, 10s));
  const auto lived = Clock::now() - released;
  EXPECT_GE(lived, 1400ms);
  EXPECT_LE(lived, 4000ms);
}

TEST_F(LifetimeTest, ClientArrivingWithinQuietPeriodKeepsTheServer) {
  auto first = NewClient();
  ASSERT_EQ(first->Create(), kApplication);
  const pid_t server = ServerPid();
  ASSERT_EQ(first->Release(kApplication).status, 0);
  // 200 ms after the release is still inside the quiet period, so the second Create must cancel
  // the shutdown. The 2.5 s pump then lets a shutdown that was wrongly left running finish, which
  // would change or remove the pid.
  BusClient::Pump(200ms);
  auto second = NewClient();
  ASSERT_EQ(second->Create(), kApplication);
  BusClient::Pump(2500ms);
  EXPECT_TRUE(BusSandbox::Alive(server));
  EXPECT_EQ(ServerPid(), server);
  // The earlier Application was finally released: this is a fresh one.
  const MemberReply period = second->Call(kApplication, "IApplication", "get_PollingPeriod");
  EXPECT_EQ(period.status, 0);
  // Releasing the new last reference must still end the process, so the shutdown was postponed
  // rather than disabled.
  ASSERT_EQ(second->Release(kApplication).status, 0);
  EXPECT_TRUE(BusSandbox::WaitForExit(server, 10s));
}

TEST_F(LifetimeTest, ClientLeavingTheBusReleasesEverythingItHeld) {
  auto client = NewClient();
  ASSERT_EQ(client->Create(), kApplication);
  // The client now holds three references: the Application, a VexoSrvCP instance and an extra
  // AddRef on the Application. Disconnecting must drop all three at once, or the server would
  // outlive the 4 s bound.
  ASSERT_FALSE(client->Create("VexoSrv.VexoSrvCP").isEmpty());
  ASSERT_EQ(client->Call("/com/brivanor/VexoSrv", "ClassFactory", "AddRef",
                         {QVariant::fromValue(QDBusObjectPath(kApplication))})
                .status,
            0);
  const pid_t server = ServerPid();
  client->Disconnect();
  const auto left = Clock::now();
  ASSERT_TRUE(BusSandbox::WaitForExit(server, 10s));
  EXPECT_LE(Clock::now() - left, 4000ms);
}

// The server hands the Application to a client that has already left: it learns so
// from the bus, lets go of it, and ends as if the client had released it.
TEST_F(LifetimeTest, ObjectHandedToAClientAlreadyGoneIsLetGo) {
  auto client = NewClient();
  // Send does not wait for the reply, so the disconnect can come before the server answers
  // CreateInstance. The server's pid is found by polling every 20 ms for up to 10 s.
  client->Send("/com/brivanor/VexoSrv", "ClassFactory", "CreateInstance", {QString("VexoSrv.Application")});
  client->Disconnect();
  pid_t server = 0;
  for (const auto until = Clock::now() + 10s; server <= 0 && Clock::now() < until;) {
    BusClient::Pump(20ms);
    server = ServerPid();
  }
  ASSERT_GT(server, 0) << "the call started no server";
  EXPECT_TRUE(BusSandbox::WaitForExit(server, 10s));
}

TEST_F(LifetimeTest, ServerStartedByAnAttachAloneEndsByItself) {
  auto client = NewClient();
  const MemberReply active = client->Call("/com/brivanor/VexoSrv", "ClassFactory", "GetActiveObject",
                                          {QString("VexoSrv.Application")});
  // Attaching when no Application exists returns MK_E_UNAVAILABLE and the path "/". The server
  // started for this call holds nothing, so it must end without any release.
  EXPECT_EQ(static_cast<uint32_t>(active.status), 0x800401E3u);  // MK_E_UNAVAILABLE
  EXPECT_EQ(qvariant_cast<QDBusObjectPath>(active.outs.at(0)).path(), "/");
  const pid_t server = ServerPid();
  ASSERT_GT(server, 0);
  EXPECT_TRUE(BusSandbox::WaitForExit(server, 10s));
}

TEST_F(LifetimeTest, SettingsAreSavedAtTheLastRelease) {
  // Init needs the board settings and the simulator here; the polling period of 700 ms set
  // afterwards is what the next server must read back.
  sandbox_->InstallBoard();
  sandbox_->StartSimulator();
  auto client = NewClient();
  ASSERT_EQ(client->Create(), kApplication);
  const MemberReply init = client->Call(kApplication, "IApplication", "Init");
  ASSERT_EQ(init.status, 0) << init.description.toStdString();
  ASSERT_EQ(client->Call(kApplication, "IApplication", "put_PollingPeriod", {700}).status, 0);
  const pid_t server = ServerPid();
  ASSERT_EQ(client->Release(kApplication).status, 0);
  ASSERT_TRUE(BusSandbox::WaitForExit(server, 10s));
  // A new server reads what the old one saved.
  ASSERT_EQ(client->Create(), kApplication);
  ASSERT_EQ(client->Call(kApplication, "IApplication", "Init").status, 0);
  const MemberReply period = client->Call(kApplication, "IApplication", "get_PollingPeriod");
  EXPECT_EQ(period.outs.at(0).toInt(), 700);
}

// Key handles are the client's: another client cannot close them, and they close
// when their client leaves the bus.
TEST_F(LifetimeTest, KeyHandlesCloseWhenTheirClientLeaves) {
  // Each client creates the Application and runs Init before asking for the registry, and gets
  // back the registry's object path.
  auto registryOf = [&](BusClient& client) {
    EXPECT_EQ(client.Create(), kApplication);
    EXPECT_EQ(client.Call(kApplication, "IApplication", "Init").status, 0);
    const MemberReply registry = client.Call(kApplication, "IApplication", "get_BrvRegistry");
    EXPECT_EQ(registry.status, 0);
    return qvariant_cast<QDBusObjectPath>(registry.outs.at(0)).path();
  };
  auto owner = NewClient();
  auto other = NewClient();
  const QString ownerRegistry = registryOf(*owner);
  const QString otherRegistry = registryOf(*other);
  // The handle returned by CreateKey belongs to the calling client, owner.
  const MemberReply created = owner->Call(ownerRegistry, "IBrvRegistry", "CreateKey", {1, QString("JackSense2")});
  ASSERT_EQ(created.status, 0) << created.description.toStdString() << created.errorMessage.toStdString();
  const int handle = created.outs.at(0).toInt();

  // The other client's CloseKey on that handle is refused with E_INVALIDARG and a message saying
  // the handle belongs to another client.
  const MemberReply refused = other->Call(otherRegistry, "IBrvRegistry", "CloseKey", {handle});
  EXPECT_EQ(static_cast<uint32_t>(refused.status), 0x80070057u);  // E_INVALIDARG
  EXPECT_EQ(refused.description, QString("Key handle %1 belongs to another client").arg(handle));

  owner->Disconnect();
  // 300 ms lets the server notice that the owner left the bus. The same handle then gets a
  // different message ("No key is open"), which shows the key was closed rather than still
  // refused.
  BusClient::Pump(300ms);
  const MemberReply gone = other->Call(otherRegistry, "IBrvRegistry", "CloseKey", {handle});
  EXPECT_EQ(static_cast<uint32_t>(gone.status), 0x80070057u);
  EXPECT_EQ(gone.description, QString("No key is open with handle %1").arg(handle)) << "closed when its client left";
}

}  // namespace
}  // namespace integration
