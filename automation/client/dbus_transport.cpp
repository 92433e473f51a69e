/*
 * Carries automation calls over Qt D-Bus. A transport uses either the shared session connection,
 * which it never closes, or a private named connection, which it disconnects when destroyed.
 * Invoke sends one blocking method call whose reply is a status, a description and then the out
 * values. Every failure becomes a reply marked transportFailed, with zero out values, so callers
 * always find one value for each out argument. Subscriptions map increasing ids to signal
 * receivers, and ProcessEvents runs a nested event loop to deliver them.
 */
#include "automation/client/dbus_transport.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QXmlStreamReader>
#include <atomic>
#include <utility>

#include "automation/automation_interfaces.h"
#include "automation/client/dbus_signal_receiver.h"
#include "automation/wire/wire_types.h"

namespace automation::client {

namespace {

// The name Qt gives the process's shared session bus connection.
constexpr char kSessionConnectionName[] = "qt_default_session_bus";

void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Qt D-Bus needs an application object for its event delivery; a plain C++ client
  // gets one that lives as long as the process.
  static int argc = 1;
  static char name[] = "vexoclient";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// Maps the standard bus errors to automation statuses. Any other error name becomes E_FAIL.
Status StatusOfBusError(const QString& name) {
  if (name == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs")) return E_INVALIDARG;
  if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
      name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
      name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")) {
    return DISP_E_MEMBERNOTFOUND;
  }
  return E_FAIL;
}

Reply TransportFailure(Status status, std::string description, const DispatchMember& member) {
  Reply reply;
  reply.status = status;
  reply.description = std::move(description);
  reply.transportFailed = true;
  for (const ArgInfo& arg : member.args) {
    if (arg.out) reply.values.push_back(wire::ZeroValue(arg.type));
  }
  return reply;
}

QString NextConnectionName() {
  static std::atomic<int> counter{0};
  // Each private connection gets a distinct name (vexoclient-1, vexoclient-2, and so on), because
  // Qt hands back the existing connection when a name is reused.
  return QStringLiteral("vexoclient-%1").arg(++counter);
}

std::shared_ptr<DbusTransport> Opened(const TypeLibrary& library, QDBusConnection bus,
                                      const QString& name, std::string* error) {
  if (!bus.isConnected()) {
    if (error != nullptr) {
      *error = "The bus cannot be reached: " + bus.lastError().message().toStdString();
    }
    // The failed connection is still registered under its name, so it is removed here.
    QDBusConnection::disconnectFromBus(name);
    return nullptr;
  }
  return std::make_shared<DbusTransport>(library, bus, name);
}

}  // namespace

std::shared_ptr<DbusTransport> DbusTransport::OpenAddress(const TypeLibrary& library,
                                                          const std::string& address,
                                                          std::string* error) {
  EnsureApplication();
  const QString name = NextConnectionName();
  return Opened(library, QDBusConnection::connectToBus(QString::fromStdString(address), name), name,
                error);
}

std::shared_ptr<DbusTransport> DbusTransport::OpenSessionBus(const TypeLibrary& library,
                                                             bool separate, std::string* error) {
  EnsureApplication();
  if (!separate) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      if (error != nullptr) {
        *error = "The session bus cannot be reached: " + bus.lastError().message().toStdString();
      }
      return nullptr;
    }
    // The empty owned name tells the destructor that this connection is shared and must stay open.
    return std::make_shared<DbusTransport>(library, bus, QString());
  }
  const QString name = NextConnectionName();
  return Opened(library, QDBusConnection::connectToBus(QDBusConnection::SessionBus, name), name,
                error);
}

void DbusTransport::CloseBus() {
  if (QDBusConnection(QLatin1String(kSessionConnectionName)).isConnected()) {
    QDBusConnection::disconnectFromBus(QLatin1String(kSessionConnectionName));
  }
}

DbusTransport::DbusTransport(const TypeLibrary& library, QDBusConnection connection,
                             QString ownedName)
    : library_(library), connection_(std::move(connection)), ownedName_(std::move(ownedName)) {}

DbusTransport::~DbusTransport() {
  while (!subscriptions_.empty()) Unsubscribe(subscriptions_.begin()->first);
  if (!ownedName_.isEmpty()) {
    // This object's handle to the named connection is dropped before that connection is
    // disconnected.
    connection_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(ownedName_);
  }
}

std::string DbusTransport::UniqueName() const { return connection_.baseService().toStdString(); }

// Joins the library prefix and the name with a dot: prefix a.b and name X give a.b.X. An empty
// name gives a.b., which InterfaceOf uses as a prefix.
QString DbusTransport::InterfaceOnBus(std::string_view interfaceName) const {
  return QString::fromUtf8(library_.interfacePrefix.data(),
                           static_cast<qsizetype>(library_.interfacePrefix.size())) +
         QLatin1Char('.') +
         QString::fromUtf8(interfaceName.data(), static_cast<qsizetype>(interfaceName.size()));
}

Reply DbusTransport::Invoke(const std::string& path, std::string_view interfaceName,
                            const DispatchMember& member, const std::vector<Variant>& in) {
  // Once the transport is abandoned, calls fail at once with zero out values and reach no bus.
  if (abandoned_) {
    return TransportFailure(E_FAIL, "The server " + std::string(library_.busName) + " has ended.", member);
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromUtf8(library_.busName.data(), static_cast<qsizetype>(library_.busName.size())),
      QString::fromStdString(path), InterfaceOnBus(interfaceName),
      QString::fromUtf8(member.wireName.data(), static_cast<qsizetype>(member.wireName.size())));
  // Only the class factory may start a server; an object of a server that has ended
  // is gone, and a call to it must not start a new one.
  call.setAutoStartService(path == library_.rootPath);
  QList<QVariant> arguments;
  // The reply must be an int status, a string description, then the out arguments. This check is
  // what makes the indexing of values below valid.
  const std::string expected = "is" + wire::Signature(member.args, true);
  size_t next = 0;
  for (const ArgInfo& arg : member.args) {
    // Only in-arguments are sent, in declared order. When fewer values are given than declared,
    // the rest are left out of the message.
    if (!arg.out && next < in.size()) arguments.push_back(wire::ToQVariant(arg.type, in[next++]));
  }
  call.setArguments(arguments);
  const QDBusMessage answer = connection_.call(call, QDBus::Block, callTimeoutMs_);
  if (answer.type() == QDBusMessage::ErrorMessage) {
    return TransportFailure(StatusOfBusError(answer.errorName()),
                            answer.errorName().toStdString() + ": " +
                                answer.errorMessage().toStdString(),
                            member);
  }
  if (answer.type() != QDBusMessage::ReplyMessage || answer.signature().toStdString() != expected) {
    return TransportFailure(E_UNEXPECTED,
                            "The reply to " + std::string(member.wireName) + " has the signature '" +
                                answer.signature().toStdString() + "', not '" + expected + "'.",
                            member);
  }
  const QList<QVariant> values = answer.arguments();
  Reply reply;
  // Any status the server sets is passed through, so a reply can be well formed and still report a
  // failure.
  reply.status = values[0].toInt();
  reply.description = values[1].toString().toStdString();
  qsizetype index = 2;
  for (const ArgInfo& arg : member.args) {
    if (arg.out) reply.values.push_back(wire::FromQVariant(arg.type, values[index++]));
  }
  return reply;
}

void DbusTransport::ReleaseObject(const std::string& path) {
  if (abandoned_ || !connection_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromUtf8(library_.busName.data(), static_cast<qsizetype>(library_.busName.size())),
      QString::fromUtf8(library_.rootPath.data(), static_cast<qsizetype>(library_.rootPath.size())),
      InterfaceOnBus(ClassFactory::kInterfaceName), QStringLiteral("Release"));
  call.setArguments({QVariant::fromValue(QDBusObjectPath(QString::fromStdString(path)))});
  // A reference to a server that has ended went with it: releasing it starts nothing.
  call.setAutoStartService(false);
  // Nobody waits for the answer; later calls on this connection still arrive after it.
  connection_.send(call);
}

// Asks the bus daemon for the unique name owning the library's bus name. Returns empty when the
// name has no owner or the call fails.
std::string DbusTransport::ServerOwner() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
  call.setArguments(
      {QString::fromUtf8(library_.busName.data(), static_cast<qsizetype>(library_.busName.size()))});
  const QDBusMessage answer = connection_.call(call, QDBus::Block, callTimeoutMs_);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return {};
  return answer.arguments().constFirst().toString().toStdString();
}

std::string DbusTransport::InterfaceOf(const std::string& path) {
  if (abandoned_) return {};
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromUtf8(library_.busName.data(), static_cast<qsizetype>(library_.busName.size())),
      QString::fromStdString(path), QStringLiteral("org.freedesktop.DBus.Introspectable"),
      QStringLiteral("Introspect"));
  call.setAutoStartService(false);  // a new server would not have the object
  const QDBusMessage answer = connection_.call(call, QDBus::Block, callTimeoutMs_);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return {};
  const QString prefix = InterfaceOnBus("");
  QXmlStreamReader xml(answer.arguments().constFirst().toString());
  std::string fallback;
  // Scans the introspection XML for interface elements under the library prefix that the library
  // also knows. The first one that is not the subscription interface wins.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("interface")) {
      continue;
    }
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    if (!name.startsWith(prefix)) continue;
    const std::string shortName = name.mid(prefix.size()).toStdString();
    if (library_.FindTable(shortName) == nullptr) continue;
    // An event source also offers the subscription interface; its main one comes first.
    if (shortName == IConnectionPoint::kInterfaceName) {
      fallback = shortName;
      continue;
    }
    return shortName;
  }
  // Empty when the object has no known interface, or when the call failed.
  return fallback;
}

int DbusTransport::Subscribe(const DispatchTable& events, EventHandler handler) {
  // The receiver is owned by subscriptions_ only once every event connects. If any connect fails,
  // -1 is returned and the receiver is not kept.
  auto receiver = std::make_unique<DbusSignalReceiver>(events, std::move(handler));
  const QString service =
      QString::fromUtf8(library_.busName.data(), static_cast<qsizetype>(library_.busName.size()));
  const QString interfaceName = InterfaceOnBus(events.interfaceName);
  for (const DispatchMember& event : events.members) {
    const QString name =
        QString::fromUtf8(event.name.data(), static_cast<qsizetype>(event.name.size()));
    if (!connection_.connect(service, QString(), interfaceName, name, receiver.get(),
                             SLOT(onSignal(QDBusMessage)))) {
      return -1;
    }
  }
  // Ids come from a counter and are not reused, so an old id cannot remove a later subscription.
  const int id = nextId_++;
  subscriptions_.emplace(id, std::move(receiver));
  return id;
}

void DbusTransport::Unsubscribe(int id) {
  auto found = subscriptions_.find(id);
  if (found == subscriptions_.end()) return;
  const DispatchTable& events = found->second->events();
  const QString service =
      QString::fromUtf8(library_.busName.data(), static_cast<qsizetype>(library_.busName.size()));
  const QString interfaceName = InterfaceOnBus(events.interfaceName);
  for (const DispatchMember& event : events.members) {
    connection_.disconnect(service, QString(), interfaceName,
                           QString::fromUtf8(event.name.data(), static_cast<qsizetype>(event.name.size())),
                           found->second.get(), SLOT(onSignal(QDBusMessage)));
  }
  // The receiver may be the one delivering the signal that led here.
  found->second.release()->deleteLater();
  // release() comes first so that erasing the entry does not delete the receiver that deleteLater
  // already owns.
  subscriptions_.erase(found);
}

bool DbusTransport::ProcessEvents(int timeoutMs, const std::function<bool()>& done) {
  // A condition that already holds returns at once, without entering an event loop.
  if (done && done()) return true;
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  // Every 2 ms the loop checks done and the elapsed time, so a timeout of 100 ms ends the loop
  // about 100 ms after it starts.
  poll.setInterval(2);
  bool finished = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done && done()) {
      finished = true;
      loop.quit();
    } else if (clock.elapsed() >= timeoutMs) {
      loop.quit();
    }
  });
  poll.start();
  loop.exec();
  // done is checked again, so a condition that became true as the timeout ran out still counts as
  // success.
  return finished || (done && done());
}

}  // namespace automation::client
