#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantList>
#include <chrono>
#include <string>
#include <vector>

namespace integration {

// The reply of a server member: (status, description, out values), or the D-Bus
// error when the call was refused.
struct MemberReply {
  int32_t status = 0;
  QString description;
  QVariantList outs;
  QString error;  // D-Bus error name; empty for a normal reply
  QString errorMessage;
};

struct ReceivedEvent {
  QString path;
  QString name;
  QVariantList args;
};

// One client of the private bus with its own connection (its own unique name), so
// a test can play several clients and make one leave.
class BusClient : public QObject {
  Q_OBJECT

 public:
  explicit BusClient(const std::string& busAddress);
  ~BusClient() override;

  bool connected() const;
  QString uniqueName() const;
  // Leaves the bus: the server sees the client go.
  void Disconnect();

  QDBusMessage Raw(const QString& path, const QString& interface, const QString& method,
                   const QVariantList& args = {}, int timeoutMs = 10000);
  // Calls com.brivanor.VexoSrv.<interface>.<method> on `path`.
  MemberReply Call(const QString& path, const QString& interface, const QString& method,
                   const QVariantList& args = {}, int timeoutMs = 10000);
  // The class factory's CreateInstance; the object path or "" on failure.
  QString Create(const QString& progid = QStringLiteral("VexoSrv.Application"));
  MemberReply Release(const QString& path);
  // Queues a call without waiting for its reply.
  void Send(const QString& path, const QString& interface, const QString& method, const QVariantList& args = {});

  // Starts recording the events the server sends to this client; only those
  // named in `names` when it is given (a test about the driver's events is not
  // disturbed by the jacks' changes a polling tick reports).
  void ListenForEvents(const QStringList& names = {});
  const std::vector<ReceivedEvent>& events() const { return events_; }
  // Processes the event loop until `count` events arrived or the timeout passed.
  bool WaitForEvents(size_t count, std::chrono::milliseconds timeout);
  // Processes the event loop for a while (to see that nothing more arrives).
  static void Pump(std::chrono::milliseconds duration);

 private Q_SLOTS:
  void OnEvent(const QDBusMessage& message);

 private:
  QString name_;
  QDBusConnection connection_;
  std::vector<ReceivedEvent> events_;
  bool open_ = true;
};

}  // namespace integration
