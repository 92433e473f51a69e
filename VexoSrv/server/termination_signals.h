#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <string>

namespace vexosrv {

// Turns SIGTERM, SIGINT and SIGHUP, and the loss of the session bus, into a call of
// `onSignal` on the event loop, so a session that ends still gets an orderly
// release (settings saved). `onSignal` is told why ("SIGTERM", "the session bus
// connection closed").
class TerminationSignals final : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(std::function<void(const std::string& why)> onSignal);
  ~TerminationSignals() override;

 public Q_SLOTS:
  void BusDisconnected();

 private:
  QSocketNotifier* notifier_ = nullptr;
  std::function<void(const std::string& why)> onSignal_;
};

}  // namespace vexosrv
