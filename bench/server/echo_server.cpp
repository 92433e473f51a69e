// bench-echo-server: the yardstick for VexoSrv's bus benchmarks. An empty Qt Core +
// D-Bus daemon that owns com.brivanor.BenchEcho and answers every call at every
// path below /com/brivanor/BenchEcho with (i 0, s "", i 333), the shape of a
// VexoSrv getter reply. It serves until SIGTERM.
//
// Command line: bench-echo-server (no arguments).
// Example: started by bus activation from a service file naming it in Exec=.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <cstdio>

namespace {

class Echo final : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override {
    if (call.type() != QDBusMessage::MethodCallMessage) return false;
    connection.send(call.createReply({0, QString(), 333}));
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  Echo echo;
  if (!bus.registerVirtualObject(QStringLiteral("/com/brivanor/BenchEcho"), &echo, QDBusConnection::SubPath) ||
      !bus.registerService(QStringLiteral("com.brivanor.BenchEcho"))) {
    std::fprintf(stderr, "bench-echo-server: cannot serve on the session bus\n");
    return 1;
  }
  return QCoreApplication::exec();
}
