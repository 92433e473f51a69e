/*
 * Turns a D-Bus signal into an event call. It finds the event by member name in the events table
 * and decodes each argument to its declared type. Signals with an unknown name, a wrong argument
 * count, or any argument that does not decode are dropped silently. Otherwise the handler receives
 * the object path, the event name and the values.
 */
#include "automation/client/dbus_signal_receiver.h"

#include <utility>
#include <vector>

#include "automation/wire/wire_types.h"

namespace automation::client {

DbusSignalReceiver::DbusSignalReceiver(const DispatchTable& events,
                                       Transport::EventHandler handler)
    : events_(events), handler_(std::move(handler)) {}

void DbusSignalReceiver::onSignal(const QDBusMessage& message) {
  const DispatchMember* event = events_.Find(message.member().toStdString());
  if (event == nullptr) return;
  const QList<QVariant> arguments = message.arguments();
  if (static_cast<size_t>(arguments.size()) != event->args.size()) return;
  std::vector<Variant> values;
  for (size_t i = 0; i < event->args.size(); ++i) {
    Variant value = wire::FromQVariant(event->args[i].type, arguments[static_cast<qsizetype>(i)]);
    // A signal that does not match the declared signature is not this event.
    if (value.empty()) return;
    values.push_back(std::move(value));
  }
  handler_(message.path().toStdString(), event->name, std::move(values));
}

}  // namespace automation::client
