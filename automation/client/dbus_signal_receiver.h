#pragma once

#include <QDBusMessage>
#include <QObject>

#include "automation/client/transport.h"

namespace automation::client {

// Receives the signals of one events interface and hands them on, decoded by the
// events table, to the subscriber's handler.
class DbusSignalReceiver : public QObject {
  Q_OBJECT

 public:
  DbusSignalReceiver(const DispatchTable& events, Transport::EventHandler handler);

  const DispatchTable& events() const { return events_; }

 public Q_SLOTS:
  void onSignal(const QDBusMessage& message);

 private:
  const DispatchTable& events_;
  Transport::EventHandler handler_;
};

}  // namespace automation::client
