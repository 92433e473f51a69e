// A member that throws is answered over the bus as a status with its text, and
// the server goes on serving the same client and others.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <chrono>
#include <thread>

#include "tests/integration/harness/bus_sandbox.h"

namespace {

// Cast from the unsigned constants so the high bit yields the negative int32 that toInt() returns
// from a reply.
constexpr int32_t kException = static_cast<int32_t>(0x80020009u);    // DISP_E_EXCEPTION
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu);  // E_OUTOFMEMORY

const QString kName = QStringLiteral("com.example.Sample");
const QString kRoot = QStringLiteral("/com/example/Sample");

class GuardedMembersTest : public ::testing::Test {
 protected:
  // Starts a private bus, spawns sample-bus-server with its output in server.log, and polls every
  // 20 ms for up to 10 s until the name has an owner; on failure the log is shown.
  void SetUp() override {
    sandbox_.StartBus();
    sandbox_.Spawn({integration::BusSandbox::BinDir() + "/../tests/sample-bus-server"},
                   sandbox_.dir() + "/server.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sandbox_.OwnerPid(kName.toStdString()) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(sandbox_.OwnerPid(kName.toStdString()), 0)
        << integration::BusSandbox::ReadFile(sandbox_.dir() + "/server.log");
  }

  // Each name opens a separate connection, which the server sees as a separate client; the same
  // name is needed to disconnect it later.
  QDBusConnection Connect(const QString& name) {
    return QDBusConnection::connectToBus(QString::fromStdString(sandbox_.busAddress()), name);
  }

  static QDBusMessage Call(QDBusConnection& bus, const QString& path, const QString& interface,
                           const QString& member, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kName, path, interface, member);
    call.setArguments(args);
    // Blocks for at most 10 s, so a server that stops answering shows up as an error reply instead
    // of a hung test.
    return bus.call(call, QDBus::Block, 10000);
  }

  integration::BusSandbox sandbox_;
};

TEST_F(GuardedMembersTest, AThrowingMemberIsAStatusAndTheServerGoesOn) {
  QDBusConnection client = Connect(QStringLiteral("first"));
  ASSERT_TRUE(client.isConnected());
  const QDBusMessage created =
      Call(client, kRoot, QStringLiteral("com.example.Sample.ClassFactory"), QStringLiteral("CreateInstance"),
           {QStringLiteral("Sample.Widget")});
  ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
  // A CreateInstance reply carries status, description and then the object path, hence index 2.
  const QString widget = qvariant_cast<QDBusObjectPath>(created.arguments().at(2)).path();

  const struct {
    int32_t how;
    int32_t status;
    QString description;
  } cases[] = {
      {1, kException, QStringLiteral("the valve is stuck")},
      {2, kOutOfMemory, QStringLiteral("Not enough memory resources are available to complete this operation.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const QDBusMessage reply =
        Call(client, widget, QStringLiteral("com.example.Sample.IWidget"), QStringLiteral("Break"), {c.how});
    // The throw must come back as an ordinary reply, not a bus error: argument 0 is the status and
    // argument 1 its text.
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().at(0).toInt(), c.status);
    EXPECT_EQ(reply.arguments().at(1).toString(), c.description);
  }

  // A plain member on the same widget after both throws shows the connection and object still
  // work.
  const QDBusMessage after =
      Call(client, widget, QStringLiteral("com.example.Sample.IWidget"), QStringLiteral("Poke"));
  ASSERT_EQ(after.type(), QDBusMessage::ReplyMessage) << after.errorMessage().toStdString();
  EXPECT_EQ(after.arguments().at(0).toInt(), 0) << "the same client is still served";

  // A second connection checks that the server is still serving clients other than the one whose
  // call threw.
  QDBusConnection other = Connect(QStringLiteral("second"));
  const QDBusMessage again =
      Call(other, kRoot, QStringLiteral("com.example.Sample.ClassFactory"), QStringLiteral("GetActiveObject"),
           {QStringLiteral("Sample.Widget")});
  ASSERT_EQ(again.type(), QDBusMessage::ReplyMessage) << again.errorMessage().toStdString();
  EXPECT_EQ(again.arguments().at(0).toInt(), 0) << "and so is another one";
  // The connections were registered under these names by connectToBus and are released by the same
  // names.
  QDBusConnection::disconnectFromBus(QStringLiteral("first"));
  QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

}  // namespace
