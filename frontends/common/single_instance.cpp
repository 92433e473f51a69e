/*
 * Keeps one copy of a program per session by owning a session-bus name. Claim requests the name
 * without queueing or replacement and then exports this object's scriptable Activate slot at the
 * root path, which re-emits as activated. ActivateRunning is the other side: it checks the name is
 * owned and calls Activate there with a bounded wait. The destructor gives back the object and
 * name only when this copy claimed them.
 */
#include "frontends/common/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace frontend {

namespace {
constexpr char kPath[] = "/";
constexpr char kInterface[] = "com.brivanor.Program";
constexpr int kActivateTimeoutMs = 2000;
}  // namespace

SingleInstance::SingleInstance(QString program, QDBusConnection bus, QObject* parent)
    : QObject(parent), program_(std::move(program)), bus_(std::move(bus)) {}

SingleInstance::~SingleInstance() {
  if (claimed_) {
    bus_.unregisterObject(kPath);
    bus_.unregisterService(BusName(program_));
  }
}

bool SingleInstance::Claim() {
  if (claimed_) return true;
  if (!bus_.isConnected()) return false;
  // Without queueing: the second copy must learn at once that the first one runs.
  auto* bus = bus_.interface();
  if (bus == nullptr) return false;
  const auto reply = bus->registerService(BusName(program_), QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
  // Any answer other than ServiceRegistered, such as the name being taken, leaves the copy
  // unclaimed with nothing exported.
  if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) return false;
  bus_.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots);
  claimed_ = true;
  return true;
}

void SingleInstance::Activate() { Q_EMIT activated(); }

bool SingleInstance::ActivateRunning(const QString& program, QDBusConnection bus) {
  if (!bus.isConnected() || bus.interface() == nullptr) return false;
  if (!bus.interface()->isServiceRegistered(BusName(program)).value()) return false;
  const QDBusMessage call = QDBusMessage::createMethodCall(BusName(program), kPath, kInterface, "Activate");
  // Blocks the caller for up to 2000 ms; a timeout or error reply gives false.
  const QDBusMessage reply = bus.call(call, QDBus::Block, kActivateTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace frontend
