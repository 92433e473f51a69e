/*
 * Sends one blocking method call to kService and sorts the answer into a CallOutcome. The outcome
 * records the elapsed time and falls into one of four kinds: the (status, description) member
 * shape, any other reply, a bus error, or no answer. Name turns an outcome into a short label for
 * reports.
 */
#include "tests/fuzz/bus_call.h"

#include <QDBusMessage>
#include <chrono>

#include "automation/status.h"

namespace fuzz {

std::string CallOutcome::Name() const {
  switch (kind) {
    case Kind::Member:
      return "status " + std::string(automation::StatusName(automation::Status(status)));
    case Kind::OtherReply:
      return "reply";
    case Kind::BusError: {
      QString name = error;
      // For example, "org.freedesktop.DBus.Error.InvalidArgs" becomes "bus error InvalidArgs".
      name.remove(QStringLiteral("org.freedesktop.DBus.Error."));
      return "bus error " + name.toStdString();
    }
    case Kind::NoAnswer:
      return "no answer (" + error.toStdString() + ")";
  }
  // Reached only for a Kind value outside the four listed.
  return "?";
}

CallOutcome CallServer(QDBusConnection& bus, const QString& path, const QString& interface, const QString& member,
                       const QVariantList& args, int timeoutMs) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, member);
  call.setArguments(args);
  const auto begin = std::chrono::steady_clock::now();
  // Blocks for up to timeoutMs, so ms includes every moment spent waiting.
  const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
  CallOutcome outcome;
  outcome.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  if (reply.type() == QDBusMessage::ReplyMessage) {
    const QVariantList values = reply.arguments();
    // The Member shape needs an int followed by a string. Any other reply keeps all its values in
    // outs.
    const bool member = values.size() >= 2 && values.at(0).metaType() == QMetaType::fromType<int>() &&
                        values.at(1).metaType() == QMetaType::fromType<QString>();
    outcome.kind = member ? CallOutcome::Kind::Member : CallOutcome::Kind::OtherReply;
    if (member) {
      outcome.status = values.at(0).toInt();
      outcome.description = values.at(1).toString();
      outcome.outs = values.mid(2);
    } else {
      outcome.outs = values;
    }
    return outcome;
  }
  outcome.error = reply.errorName();
  // No reply at all: the timeout passed, the server left the bus, or our connection broke.
  const bool unanswered = reply.type() != QDBusMessage::ErrorMessage ||
                          outcome.error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
                          outcome.error == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
                          outcome.error == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
  outcome.kind = unanswered ? CallOutcome::Kind::NoAnswer : CallOutcome::Kind::BusError;
  // Only message types other than reply or error come back without an error name, and they get
  // this text instead.
  if (outcome.error.isEmpty()) outcome.error = QStringLiteral("nothing came back");
  return outcome;
}

}  // namespace fuzz
