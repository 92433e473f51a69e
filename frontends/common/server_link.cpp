/*
 * Links a front end to the audio server over the session bus. Connect opens the connection and
 * attaches to the Application, retrying with pauses, then watches the server's bus name. Subscribe
 * hooks the Application's event source, and OnEvent turns each named event into a Qt signal. Close
 * releases the watcher, subscription, Application and connection in that order, and the destructor
 * calls it. Subscribe needs a successful Connect first, since it asks application_ for its event
 * source.
 */
#include "frontends/common/server_link.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <thread>

#include "VexoSrv/VexoSrv_library.h"
#include "automation/client/connection.h"
#include "automation/client/event_sink.h"
#include "automation/error_info.h"

namespace frontend {

namespace {
// A server that stops answering must not freeze the user interface for the bus's
// default 25 seconds.
constexpr int kCallTimeoutMs = 5000;
}  // namespace

ServerLink::ServerLink(QObject* parent) : QObject(parent) {}

ServerLink::~ServerLink() { Close(); }

QString ServerLink::Describe(const char* what, automation::Status status) {
  std::string text = automation::TakeErrorInfo();
  // With no text recorded by the failing call, the status's name is used, giving `<what> failed:
  // <status name>`.
  if (text.empty()) text = std::string(automation::StatusName(status));
  return QString::fromUtf8(what) + " failed: " + QString::fromStdString(text);
}

bool ServerLink::Connect(const Retry& retry, QString* error) {
  std::string why;
  for (int attempt = 0; attempt < retry.attempts; ++attempt) {
    // An open connection is kept across attempts, so once the bus is reached only the attach is
    // retried; `why` holds the latest failure.
    if (!connection_) connection_ = automation::client::Connection::OpenSessionBus(vexosrv::kTypeLibrary, &why);
    if (connection_) {
      connection_->transport()->SetCallTimeout(kCallTimeoutMs);
      automation::Ref<automation::client::RemoteObject> object;
      if (connection_->AttachApplication(&object, &why) == automation::S_OK) {
        application_ = vexosrv::proxy::Application(object);
        break;
      }
    }
    // Reached only by a failed attempt, since success breaks out; without an Application after the
    // loop, every attempt failed and `why` tells the last reason.
    std::this_thread::sleep_for(retry.pause);
  }
  if (!application_) {
    if (error) *error = QString::fromStdString(why);
    return false;
  }
  const QString busName = QString::fromUtf8(vexosrv::kTypeLibrary.busName.data(),
                                            static_cast<int>(vexosrv::kTypeLibrary.busName.size()));
  // Watches only for the name losing its owner, so a server that restarts is not reported as
  // vanishing until it ends.
  watcher_ = new QDBusServiceWatcher(busName, QDBusConnection::sessionBus(),
                                     QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    // The server's objects went with it; letting them go must not start a new one.
    if (connection_) connection_->transport()->Abandon();
    Q_EMIT serverVanished();
  });
  return true;
}

bool ServerLink::Subscribe(QString* error) {
  vexosrv::proxy::VexoSrvCP source;
  automation::Status status = application_.get_VexoSrvCP(&source);
  if (status != automation::S_OK) {
    if (error) *error = Describe("VexoSrvCP", status);
    return false;
  }
  std::string description;
  sink_ = automation::client::EventSink::Advise(
      source.object(), "_IVexoSrvCPEvents",
      [this](std::string_view event, const std::vector<automation::Variant>& values) { OnEvent(event, values); },
      &status, &description);
  if (!sink_) {
    if (error) *error = QString::fromStdString(description);
    return false;
  }
  return true;
}

void ServerLink::OnEvent(std::string_view event, const std::vector<automation::Variant>& values) {
  // Missing arguments read as 0, so a JackChange with two values emits (a, b, 0); unknown event
  // names are ignored.
  auto number = [&](size_t i) { return i < values.size() ? values[i].as<int32_t>() : 0; };
  if (event == "JackChange") {
    Q_EMIT jackChange(number(0), number(1), number(2));
  } else if (event == "SignalAlert") {
    // The alert's text is the fourth value, sent empty when absent.
    const std::string text = values.size() > 3 ? values[3].as<std::string>() : std::string();
    Q_EMIT signalAlert(number(0), number(1), number(2), QString::fromStdString(text));
  } else if (event == "Terminated") {
    Q_EMIT terminated(number(0));
  } else if (event == "SettingsChanged") {
    Q_EMIT settingsChanged(number(0));
  }
}

void ServerLink::Close() {
  if (watcher_) {
    // Deleting the watcher first keeps serverVanished from arriving while the rest is torn down.
    delete watcher_;
    watcher_ = nullptr;
  }
  // The subscription goes before the Application and connection it was advised through.
  sink_.reset();
  application_ = vexosrv::proxy::Application();
  connection_.reset();
}

}  // namespace frontend
