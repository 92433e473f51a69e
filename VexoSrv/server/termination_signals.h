#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSocketNotifier>
#include <functional>

namespace vexosrv {

// Turns SIGTERM, SIGINT and SIGHUP, and the loss of the session bus, into a call of
// `onSignal` on the event loop, so a session that ends still gets an orderly
// release (settings saved).
class TerminationSignals final : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals() override;

 public Q_SLOTS:
  void BusDisconnected();

 private:
  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> onSignal_;
};

}  // namespace vexosrv
