/*
 * Each object wraps one private D-Bus connection under a name that is unique within the process,
 * so several clients in one test are separate peers to the bus. Call turns the server's reply
 * layout (a status, a description, then out values) into a MemberReply. When no normal reply
 * comes, it records the D-Bus error instead. Events are recorded only after ListenForEvents
 * connects their signals, and only when the Qt event loop delivers them; WaitForEvents and Pump
 * drive that loop.
 */
#include "tests/integration/harness/bus_client.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <atomic>
#include <thread>

namespace integration {

namespace {

const QString kBusName = QStringLiteral("com.brivanor.VexoSrv");
const QString kPrefix = QStringLiteral("com.brivanor.VexoSrv.");

// The atomic counter keeps names unique across threads. Qt's connectToBus hands back an existing
// connection when a name is reused, so clients must never share one.
QString NextName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("vexo-it-client-%1").arg(counter++);
}

}  // namespace

BusClient::BusClient(const std::string& busAddress)
    : name_(NextName()),
      connection_(QDBusConnection::connectToBus(QString::fromStdString(busAddress), name_)) {}

BusClient::~BusClient() { Disconnect(); }

bool BusClient::connected() const { return connection_.isConnected(); }

QString BusClient::uniqueName() const { return connection_.baseService(); }

// open_ turns a second Disconnect, including the destructor's, into a no-op. Assigning an unnamed
// handle makes connected() report false.
void BusClient::Disconnect() {
  if (!open_) return;
  open_ = false;
  QDBusConnection::disconnectFromBus(name_);
  connection_ = QDBusConnection(QString());
}

QDBusMessage BusClient::Raw(const QString& path, const QString& interface, const QString& method,
                            const QVariantList& args, int timeoutMs) {
  QDBusMessage call = QDBusMessage::createMethodCall(kBusName, path, interface, method);
  call.setArguments(args);
  // Blocks for at most timeoutMs; a timeout comes back as an error message, not a reply.
  return connection_.call(call, QDBus::Block, timeoutMs);
}

MemberReply BusClient::Call(const QString& path, const QString& interface, const QString& method,
                            const QVariantList& args, int timeoutMs) {
  const QDBusMessage reply = Raw(path, kPrefix + interface, method, args, timeoutMs);
  MemberReply result;
  // Status -1 together with a non-empty error marks a call the server never answered. The server's
  // own statuses can be negative too, so callers must check error first.
  if (reply.type() != QDBusMessage::ReplyMessage) {
    result.error = reply.errorName();
    result.errorMessage = reply.errorMessage();
    result.status = -1;
    return result;
  }
  QVariantList values = reply.arguments();
  // A reply without status and description keeps status 0 but sets error. A status of 0 therefore
  // means success only when error is empty.
  if (values.size() < 2) {
    result.error = QStringLiteral("malformed reply");
    return result;
  }
  // For example, reply arguments (0, "done", path) give status 0, description "done" and outs
  // [path].
  result.status = values.takeFirst().toInt();
  result.description = values.takeFirst().toString();
  result.outs = values;
  return result;
}

QString BusClient::Create(const QString& progid) {
  const MemberReply r = Call(QStringLiteral("/com/brivanor/VexoSrv"), QStringLiteral("ClassFactory"),
                             QStringLiteral("CreateInstance"), {progid});
  // A D-Bus error, a negative status or a missing out value all give an empty string.
  if (!r.error.isEmpty() || r.status < 0 || r.outs.isEmpty()) return {};
  return qvariant_cast<QDBusObjectPath>(r.outs.at(0)).path();
}

MemberReply BusClient::Release(const QString& path) {
  return Call(QStringLiteral("/com/brivanor/VexoSrv"), QStringLiteral("ClassFactory"), QStringLiteral("Release"),
              {QVariant::fromValue(QDBusObjectPath(path))});
}

void BusClient::Send(const QString& path, const QString& interface, const QString& method,
                     const QVariantList& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(kBusName, path, kPrefix + interface, method);
  call.setArguments(args);
  // No reply is awaited, so any error for this call is never seen.
  connection_.send(call);
}

void BusClient::ListenForEvents(const QStringList& names) {
  // Each selected member of the event interface is connected for any sender and path; an empty
  // names list selects all five.
  for (const char* event : {"JackChange", "TraceMessage", "SettingsChanged", "Terminated", "SignalAlert"}) {
    const QString name = QString::fromLatin1(event);
    if (!names.isEmpty() && !names.contains(name)) continue;
    connection_.connect(QString(), QString(), kPrefix + QStringLiteral("_IVexoSrvCPEvents"), name, this,
                        SLOT(OnEvent(QDBusMessage)));
  }
}

void BusClient::OnEvent(const QDBusMessage& message) {
  events_.push_back({message.path(), message.member(), message.arguments()});
}

// count is the total of events_ so far, not the number of new ones since this call. Each pass runs
// the event loop for up to 10 ms, then sleeps 1 ms.
bool BusClient::WaitForEvents(size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (events_.size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void BusClient::Pump(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace integration
