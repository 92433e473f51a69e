#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

#include "VexoSrv/VexoSrv_proxies.h"

class QDBusServiceWatcher;

namespace automation::client {
class Connection;
class EventSink;
}  // namespace automation::client

namespace frontend {

// A front end's link to VexoSrv: the Application through the typed proxies, its
// events as Qt signals on the program's event loop, and notice when the server
// goes (its bus name vanishes) or reports the driver terminated.
class ServerLink : public QObject {
  Q_OBJECT

 public:
  // How often attach-or-create is tried, with a pause after each failure.
  struct Retry {
    int attempts = 100;
    std::chrono::milliseconds pause{100};
  };

  explicit ServerLink(QObject* parent = nullptr);
  ~ServerLink() override;

  // Gets the running Application, else creates one; stops at the first success.
  // false (with *error) when every attempt failed.
  bool Connect(const Retry& retry, QString* error = nullptr);
  // Subscribes to the Application's event source.
  bool Subscribe(QString* error = nullptr);
  // Drops the subscription and every object (without a message to a dead server).
  void Close();

  bool connected() const { return static_cast<bool>(application_); }
  vexosrv::proxy::Application& application() { return application_; }

  // "<what> failed: <the server's description>" for a failed status.
  static QString Describe(const char* what, automation::Status status);

 Q_SIGNALS:
  void jackChange(int codecIndex, int jackIndex, int newDevice);
  void signalAlert(int alertType, int subType, int flags, const QString& text);
  void terminated(int reason);
  void settingsChanged(int flags);
  // The server's bus name has no owner any more: the server ended.
  void serverVanished();

 private:
  void OnEvent(std::string_view event, const std::vector<automation::Variant>& values);

  std::unique_ptr<automation::client::Connection> connection_;
  vexosrv::proxy::Application application_;
  std::unique_ptr<automation::client::EventSink> sink_;
  QDBusServiceWatcher* watcher_ = nullptr;
};

}  // namespace frontend
