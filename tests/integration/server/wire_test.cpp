// The wire contract of the bus edge: reply shapes, the standard errors for calls
// that cannot be served, per-client references, events as targeted signals.
#include <QDBusObjectPath>

#include "tests/integration/harness/integration_test.h"

namespace integration {
namespace {

using namespace std::chrono_literals;

// Drives the server over D-Bus through BusClient and checks each rule of the bus edge by what a
// client can see. Calls that cannot be served come back as standard D-Bus error messages. Served
// calls come back as a status, a description and out values, and factory calls report statuses and
// object paths. References and subscriptions are tracked per connection, and events reach only
// subscribers, from the source object's path. DriverWatchTest stops and resumes the simulator so
// the polling tick reports driver loss and return once each.
const QString kRoot = QStringLiteral("/com/brivanor/VexoSrv");
const QString kApplication = QStringLiteral("/com/brivanor/VexoSrv/Application");
// Each status constant has bit 31 set, so the cast from the unsigned literal yields a negative
// int32, matching the negative-means-failure status of a reply.
constexpr int32_t kInvalidArg = static_cast<int32_t>(0x80070057u);
constexpr int32_t kClassNotRegistered = static_cast<int32_t>(0x80040154u);
constexpr int32_t kNoConnection = static_cast<int32_t>(0x80040200u);

// Takes the first out value as an object path; a reply with no out values, such as an error reply,
// yields an empty string instead of reading past the list.
QString PathOf(const MemberReply& r) {
  return r.outs.isEmpty() ? QString() : qvariant_cast<QDBusObjectPath>(r.outs.at(0)).path();
}
// Wraps a path so it travels with the D-Bus object-path type; the factory's Release refuses a
// plain string with InvalidArgs, as a case below shows.
QVariant ObjectArg(const QString& path) { return QVariant::fromValue(QDBusObjectPath(path)); }

class WireTest : public IntegrationTest {
 protected:
  // Every WireTest starts from one client that already holds the application object; Create with
  // no class name must return the fixed application path.
  void SetUp() override {
    IntegrationTest::SetUp();
    client_ = NewClient();
    ASSERT_EQ(client_->Create(), kApplication);
  }
  // The client is dropped first, before the base class tears down the harness it was made from.
  void TearDown() override {
    client_.reset();
    IntegrationTest::TearDown();
  }
  // Reads the period through the getter; a reply with no out values gives 0, since value(0) of an
  // empty list is an invalid QVariant.
  int32_t Period() { return client_->Call(kApplication, "IApplication", "get_PollingPeriod").outs.value(0).toInt(); }

  std::unique_ptr<BusClient> client_;
};

// One call that must be refused at the bus edge: the label printed on failure, the raw destination
// and member, and the D-Bus error name expected back.
struct RefusedCall {
  const char* what;
  QString path;
  QString interface;  // full name
  QString method;
  QVariantList args;
  const char* error;
};

TEST_F(WireTest, CallsThatCannotBeServedGetTheStandardErrorsAndChangeNothing) {
  // A known period is set first so the final check proves that none of the refused puts, which try
  // 5, reached the object.
  ASSERT_EQ(client_->Call(kApplication, "IApplication", "put_PollingPeriod", {1000}).status, 0);
  const QString app = QStringLiteral("com.brivanor.VexoSrv.IApplication");
  // Covers wrong argument types and counts, and unknown members, interfaces and paths, on both the
  // application object and the root's class factory; a uint fails for a long because the signature
  // u differs from i.
  const RefusedCall cases[] = {
      {"string for a long", kApplication, app, "put_PollingPeriod", {QString("5")}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"uint for a long", kApplication, app, "put_PollingPeriod", {5u}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"one argument too many", kApplication, app, "put_PollingPeriod", {5, 6}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"missing argument", kApplication, app, "put_PollingPeriod", {}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"argument to a getter", kApplication, app, "get_PollingPeriod", {1}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"unknown member", kApplication, app, "put_Nothing", {1}, "org.freedesktop.DBus.Error.UnknownMethod"},
      {"interface the object lacks", kApplication, "com.brivanor.VexoSrv.IJack", "get_Color", {},
       "org.freedesktop.DBus.Error.UnknownInterface"},
      {"foreign interface", kApplication, "org.example.Other", "put_PollingPeriod", {5},
       "org.freedesktop.DBus.Error.UnknownInterface"},
      {"never handed out", kRoot + "/obj/999", app, "put_PollingPeriod", {5}, "org.freedesktop.DBus.Error.UnknownObject"},
      {"below an object", kApplication + "/x", app, "put_PollingPeriod", {5}, "org.freedesktop.DBus.Error.UnknownObject"},
      {"factory with a number", kRoot, "com.brivanor.VexoSrv.ClassFactory", "CreateInstance", {5},
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"release of a string", kRoot, "com.brivanor.VexoSrv.ClassFactory", "Release", {QString("x")},
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"factory unknown member", kRoot, "com.brivanor.VexoSrv.ClassFactory", "Destroy", {},
       "org.freedesktop.DBus.Error.UnknownMethod"},
  };
  for (const RefusedCall& c : cases) {
    // Raw sends the message as given and returns the reply unparsed, so the D-Bus error name stays
    // visible instead of being folded into a status.
    const QDBusMessage reply = client_->Raw(c.path, c.interface, c.method, c.args);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.what;
    EXPECT_EQ(reply.errorName().toStdString(), c.error) << c.what << ": " << reply.errorMessage().toStdString();
  }
  // Still 1000: every refused put left the property untouched.
  EXPECT_EQ(Period(), 1000);
}

TEST_F(WireTest, ReplyCarriesStatusDescriptionAndOutValues) {
  // Call takes the short interface name and splits the reply into an error text, a status, a
  // description and the out values.
  const MemberReply get = client_->Call(kApplication, "IApplication", "get_PollingPeriod");
  ASSERT_TRUE(get.error.isEmpty());
  EXPECT_EQ(get.status, 0);
  ASSERT_EQ(get.outs.size(), 1);
  // The out value must arrive as an int32, not widened or converted to another type.
  EXPECT_EQ(get.outs.at(0).metaType().id(), QMetaType::Int);
  // A member without its interface name is found on the object's own interface.
  const QDBusMessage plain = client_->Raw(kApplication, QString(), "get_PollingPeriod");
  // The signature isi reads as the status, the description text, then the one int out value.
  EXPECT_EQ(plain.signature(), "isi");
  // A failing getter: the status is negative and the out value its zero.
  const MemberReply bad = client_->Call(kApplication, "IApplication", "get_SpkrSetupIDs", {99});
  ASSERT_TRUE(bad.error.isEmpty());
  EXPECT_LT(bad.status, 0);
  EXPECT_EQ(bad.outs.value(0).toInt(), 0);
}

TEST_F(WireTest, FactoryStatuses) {
  // An unknown class is a served call with a failing status, not a D-Bus error; since an object
  // path cannot be empty, the path out value falls back to the root path /.
  const MemberReply unknown = client_->Call(kRoot, "ClassFactory", "CreateInstance", {QString("VexoSrv.Nothing")});
  EXPECT_EQ(unknown.status, kClassNotRegistered);
  EXPECT_EQ(PathOf(unknown), "/");
  EXPECT_EQ(unknown.description, "Class not registered: \"VexoSrv.Nothing\"");
  // A caller's identifier of any size comes back as a short quoted excerpt.
  const MemberReply huge =
      client_->Call(kRoot, "ClassFactory", "CreateInstance", {QString(1 << 20, QLatin1Char('x')) + "\n"});
  // The name of 2^20 characters plus a newline is cut to its first 40 characters inside the
  // quotes, with an ellipsis after the closing quote marking the cut.
  EXPECT_EQ(huge.status, kClassNotRegistered);
  EXPECT_EQ(huge.description, "Class not registered: \"" + QString(40, QLatin1Char('x')) + "\"\u2026");
  const MemberReply jack = client_->Call(kRoot, "ClassFactory", "CreateInstance", {QString("VexoSrv.Jack")});
  EXPECT_EQ(jack.status, 0);
  // A created object gets a path under obj below the root.
  EXPECT_TRUE(PathOf(jack).startsWith(kRoot + "/obj/"));
  // Other classes give a new object each time.
  const MemberReply jack2 = client_->Call(kRoot, "ClassFactory", "CreateInstance", {QString("VexoSrv.Jack.1")});
  EXPECT_NE(PathOf(jack), PathOf(jack2));
  // AddRef on a path never handed out is refused with the invalid-argument status, not with a
  // D-Bus error.
  EXPECT_EQ(client_->Call(kRoot, "ClassFactory", "AddRef", {ObjectArg(kRoot + "/obj/999")}).status, kInvalidArg);
}

TEST_F(WireTest, ReferencesAreCountedPerClient) {
  // other holds no reference to cp, so its Release below must fail.
  auto other = NewClient();
  const QString cp = client_->Create("VexoSrv.VexoSrvCP");
  ASSERT_FALSE(cp.isEmpty());
  // Another client cannot release what it does not hold.
  EXPECT_EQ(other->Release(cp).status, kInvalidArg);
  // After AddRef client_ holds two references: the first Release leaves the object alive and
  // callable, the second ends it.
  ASSERT_EQ(client_->Call(kRoot, "ClassFactory", "AddRef", {ObjectArg(cp)}).status, 0);
  ASSERT_EQ(client_->Release(cp).status, 0);
  EXPECT_TRUE(client_->Raw(cp, "com.brivanor.VexoSrv.IVexoSrvCP", "SendSettingsChanged", {0}).type() ==
              QDBusMessage::ReplyMessage);
  ASSERT_EQ(client_->Release(cp).status, 0);
  // Released: the path is gone for good, and a second release is refused.
  const QDBusMessage gone = client_->Raw(cp, "com.brivanor.VexoSrv.IVexoSrvCP", "SendSettingsChanged", {0});
  EXPECT_EQ(gone.errorName(), "org.freedesktop.DBus.Error.UnknownObject");
  EXPECT_EQ(client_->Release(cp).status, kInvalidArg);
  // Creating the same class again yields a different path, so a stale path never reaches the new
  // object.
  EXPECT_NE(client_->Create("VexoSrv.VexoSrvCP"), cp);
}

TEST_F(WireTest, GettersHandTheSameObjectAtTheSamePath) {
  // The board and running simulator are there for Init, whose status must be 0 before the getter
  // is called.
  sandbox_->InstallBoard();
  sandbox_->StartSimulator();
  const MemberReply init = client_->Call(kApplication, "IApplication", "Init");
  ASSERT_EQ(init.status, 0) << init.description.toStdString();
  const MemberReply a = client_->Call(kApplication, "IApplication", "get_VexoSrvCP");
  auto other = NewClient();
  // The second client creates the application too and gets the same fixed path.
  ASSERT_EQ(other->Create(), kApplication);
  const MemberReply b = other->Call(kApplication, "IApplication", "get_VexoSrvCP");
  ASSERT_EQ(a.status, 0);
  ASSERT_TRUE(PathOf(a).startsWith(kRoot + "/obj/"));
  EXPECT_EQ(PathOf(a), PathOf(b));
  // Each getter added one for its caller: one release each leaves none.
  EXPECT_EQ(client_->Release(PathOf(a)).status, 0);
  EXPECT_EQ(other->Release(PathOf(b)).status, 0);
  // other held exactly one reference, so its second release is refused even though client_
  // released as well.
  EXPECT_EQ(other->Release(PathOf(b)).status, kInvalidArg);
}

TEST_F(WireTest, EventsReachEachSubscriberFromTheSourcePath) {
  const QString cp = client_->Create("VexoSrv.VexoSrvCP");
  auto second = NewClient();
  // AddRef gives second its own reference to cp, which only client_ held until now.
  ASSERT_EQ(second->Call(kRoot, "ClassFactory", "AddRef", {ObjectArg(cp)}).status, 0);
  auto third = NewClient();
  // third listens but never advises, so it can show that listening alone delivers nothing.
  for (BusClient* c : {client_.get(), second.get()}) c->ListenForEvents();
  third->ListenForEvents();
  const MemberReply c1 = client_->Call(cp, "IConnectionPoint", "Advise");
  const MemberReply c2 = second->Call(cp, "IConnectionPoint", "Advise");
  ASSERT_EQ(c1.status, 0);
  ASSERT_EQ(c2.status, 0);
  // Cookies on cp are numbered in advise order across clients: client_ gets 1, second gets 2.
  EXPECT_EQ(c1.outs.at(0).toUInt(), 1u);
  EXPECT_EQ(c2.outs.at(0).toUInt(), 2u);
  // A client cannot end somebody else's subscription.
  EXPECT_EQ(client_->Call(cp, "IConnectionPoint", "Unadvise", {2u}).status, kNoConnection);

  // SignalAlert carries four arguments; second's copy is checked below for its source path, name
  // and values.
  ASSERT_EQ(client_->Call(cp, "IVexoSrvCP", "SendSignalAlert", {4, 7, 1, QString("text")}).status, 0);
  ASSERT_TRUE(client_->WaitForEvents(1, 5s));
  ASSERT_TRUE(second->WaitForEvents(1, 5s));
  const ReceivedEvent& e = second->events().at(0);
  EXPECT_EQ(e.path, cp);
  EXPECT_EQ(e.name, "SignalAlert");
  ASSERT_EQ(e.args.size(), 4);
  EXPECT_EQ(e.args.at(0).toInt(), 4);
  EXPECT_EQ(e.args.at(3).toString(), "text");
  // The first two arguments are wrapped as short so the signature carries int16; the event must
  // keep that type on the way out.
  ASSERT_EQ(client_->Call(cp, "IVexoSrvCP", "SendJackChange", {QVariant::fromValue<short>(0), QVariant::fromValue<short>(2), 3}).status, 0);
  ASSERT_TRUE(second->WaitForEvents(2, 5s));
  EXPECT_EQ(second->events().at(1).args.at(1).metaType().id(), QMetaType::Short);
  // Signals are unicast: a client that did not subscribe sees nothing.
  BusClient::Pump(200ms);
  EXPECT_TRUE(third->events().empty());

  // The second client leaves without unsubscribing: its entry is freed, the next
  // subscriber gets its cookie, and events still reach the first.
  second->Disconnect();
  // The pause gives the server time to see the disconnect before third subscribes.
  BusClient::Pump(300ms);
  // third takes a reference first, since it never held one.
  const MemberReply c3 = third->Call(kRoot, "ClassFactory", "AddRef", {ObjectArg(cp)});
  ASSERT_EQ(c3.status, 0);
  EXPECT_EQ(third->Call(cp, "IConnectionPoint", "Advise").outs.value(0).toUInt(), 2u);
  ASSERT_EQ(client_->Call(cp, "IVexoSrvCP", "SendTerminated", {3}).status, 0);
  // client_ has now received SignalAlert, JackChange and Terminated, three events in all, while
  // third receives only this one.
  EXPECT_TRUE(client_->WaitForEvents(3, 5s));
  EXPECT_TRUE(third->WaitForEvents(1, 5s));
  // Cookie 1 is client_'s own, so it ends; 0 was never issued and gets the no-connection status.
  EXPECT_EQ(client_->Call(cp, "IConnectionPoint", "Unadvise", {1u}).status, 0);
  EXPECT_EQ(client_->Call(cp, "IConnectionPoint", "Unadvise", {0u}).status, kNoConnection);
}

// One client cannot make every event cost the server more: its subscriptions are
// bounded, and so is a broadcast text, which is refused whole rather than cut.
TEST_F(WireTest, SubscriptionsAndBroadcastTextsAreBounded) {
  // As with the constants above, bit 31 set makes this a negative status.
  constexpr int32_t kAdviseLimit = static_cast<int32_t>(0x80040201u);
  const QString cp = client_->Create("VexoSrv.VexoSrvCP");
  client_->ListenForEvents();
  // Sixteen advises from one client all succeed; the seventeenth is refused below.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(client_->Call(cp, "IConnectionPoint", "Advise").status, 0) << i;
  const MemberReply refused = client_->Call(cp, "IConnectionPoint", "Advise");
  EXPECT_EQ(refused.status, kAdviseLimit);
  EXPECT_EQ(refused.description, "A client holds at most 16 subscriptions");
  auto other = NewClient();
  ASSERT_EQ(other->Call(kRoot, "ClassFactory", "AddRef", {ObjectArg(cp)}).status, 0);
  EXPECT_EQ(other->Call(cp, "IConnectionPoint", "Advise").status, 0) << "the bound is per client";
  // Cookies 1 to 16 are all client_'s, so freeing 3 makes room for exactly one more.
  ASSERT_EQ(client_->Call(cp, "IConnectionPoint", "Unadvise", {3u}).status, 0);
  EXPECT_EQ(client_->Call(cp, "IConnectionPoint", "Advise").status, 0) << "a freed place can be taken again";

  struct Case {
    const char* member;
    QVariantList args;
  };
  // 4096 characters is the longest text accepted; 4097 is refused.
  const QString longest(4096, QLatin1Char('x'));
  const QString tooLong(4097, QLatin1Char('x'));
  const Case cases[] = {
      {"SendTraceMessage", {tooLong}},
      {"SendSignalAlert", {4, 7, 1, tooLong}},
  };
  for (const Case& c : cases) {
    const MemberReply r = client_->Call(cp, "IVexoSrvCP", c.member, c.args);
    EXPECT_EQ(r.status, kInvalidArg) << c.member;
    // The description names the refused length and the accepted range.
    EXPECT_TRUE(r.description.contains("4097 is outside 0..4096")) << r.description.toStdString();
  }
  // The application's Trace refuses the same length.
  const MemberReply trace = client_->Call(kApplication, "IApplication", "Trace", {tooLong});
  EXPECT_EQ(trace.status, kInvalidArg);
  ASSERT_EQ(client_->Call(cp, "IVexoSrvCP", "SendTraceMessage", {longest}).status, 0);
  // client_ holds 16 subscriptions after freeing one and taking it again, so one accepted text
  // gives 16 events.
  ASSERT_TRUE(client_->WaitForEvents(16, 5s)) << "one per subscription";
  BusClient::Pump(200ms);
  // After a further pause the count is still 16, so neither refused text produced an event.
  ASSERT_EQ(client_->events().size(), 16u) << "nothing refused was sent";
  EXPECT_EQ(client_->events().at(0).args.at(0).toString(), longest);
}

TEST_F(WireTest, FloodingClientDoesNotStallTheServer) {
  auto flooder = NewClient();
  ASSERT_EQ(flooder->Create(), kApplication);
  for (int i = 0; i < 5000; ++i) {
    // 5000 calls sent without waiting, half of them to an unknown member that can only be answered
    // with an error, are queued ahead of the other client's call.
    flooder->Send(kApplication, "IApplication", i % 2 == 0 ? "get_PollingPeriod" : "put_Nothing");
  }
  // Another client is still served, within the flood's time, and nothing broke.
  const auto start = std::chrono::steady_clock::now();
  const MemberReply r = client_->Call(kApplication, "IApplication", "get_PollingPeriod", {}, 30000);
  EXPECT_TRUE(r.error.isEmpty()) << r.errorMessage.toStdString();
  // The served call must come back within 20 s of being sent, despite the queued flood.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  flooder->Disconnect();
  // After the flooder disconnects, the server still answers normally.
  EXPECT_EQ(client_->Call(kApplication, "IApplication", "get_PollingPeriod").status, 0);
}

TEST_F(WireTest, IntrospectionDescribesEachObject) {
  const QDBusMessage root = client_->Raw(kRoot, "org.freedesktop.DBus.Introspectable", "Introspect");
  ASSERT_EQ(root.type(), QDBusMessage::ReplyMessage);
  // The root's description lists the class factory's interface.
  EXPECT_TRUE(root.arguments().at(0).toString().contains("com.brivanor.VexoSrv.ClassFactory"));
  const QDBusMessage app = client_->Raw(kApplication, "org.freedesktop.DBus.Introspectable", "Introspect");
  EXPECT_TRUE(app.arguments().value(0).toString().contains("\"put_PollingPeriod\""));
  const QString cp = client_->Create("VexoSrv.VexoSrvCP");
  const QString cpXml =
      client_->Raw(cp, "org.freedesktop.DBus.Introspectable", "Introspect").arguments().value(0).toString();
  EXPECT_TRUE(cpXml.contains("com.brivanor.VexoSrv.IConnectionPoint"));
  // The connection point's description includes its interface and the signals it emits.
  EXPECT_TRUE(cpXml.contains("<signal name=\"Terminated\""));
  const QDBusMessage none = client_->Raw(kRoot + "/obj/999", "org.freedesktop.DBus.Introspectable", "Introspect");
  // A path never handed out has nothing to describe and gets UnknownObject.
  EXPECT_EQ(none.errorName(), "org.freedesktop.DBus.Error.UnknownObject");
}

}  // namespace
}  // namespace integration

namespace integration {
namespace {

class DriverWatchTest : public IntegrationTest {};

TEST_F(DriverWatchTest, PollingTickReportsDriverLossAndReturnOnce) {
  sandbox_->InstallBoard();
  sandbox_->StartSimulator();
  auto client = NewClient();
  ASSERT_EQ(client->Create(), kApplication);
  ASSERT_EQ(client->Call(kApplication, "IApplication", "Init").status, 0);
  // A short period of 50 makes the ticks come often enough to see the loss and return within the
  // 10 s waits.
  ASSERT_EQ(client->Call(kApplication, "IApplication", "put_PollingPeriod", {50}).status, 0);
  const QString cp = PathOf(client->Call(kApplication, "IApplication", "get_VexoSrvCP"));
  // Only Terminated events are collected, so the count below holds driver notices alone.
  client->ListenForEvents({QStringLiteral("Terminated")});
  ASSERT_EQ(client->Call(cp, "IConnectionPoint", "Advise").status, 0);

  // Stopping the simulator takes the driver away; the next tick should report it once.
  ASSERT_EQ(sandbox_->SimCtl({"stop"}).exitCode, 0);
  ASSERT_TRUE(client->WaitForEvents(1, 10s));
  BusClient::Pump(500ms);  // several more ticks without the driver
  ASSERT_EQ(sandbox_->SimCtl({"resume"}).exitCode, 0);
  ASSERT_TRUE(client->WaitForEvents(2, 10s));
  BusClient::Pump(500ms);
  // Exactly two events after the pauses: loss and return were each reported once, however many
  // ticks passed.
  ASSERT_EQ(client->events().size(), 2u);
  EXPECT_EQ(client->events().at(0).name, "Terminated");
  EXPECT_EQ(client->events().at(0).args.at(0).toInt(), 1);  // kDriverTerminated
  EXPECT_EQ(client->events().at(1).args.at(0).toInt(), 2);  // kDriverRestarted
  EXPECT_EQ(client->events().at(1).path, cp);
}

}  // namespace
}  // namespace integration
