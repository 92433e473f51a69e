// A client for the fault tests that takes hold of what a client can hold of the
// server (the Application, a subscription to its event source, a codec, an object
// of its own, a settings key handle), prints "ready" and then waits to be killed.
// The tests kill it with SIGKILL to see that the server lets go of all of it.
// Anything refused prints "refused: ..." and ends with exit status 1.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kService = QStringLiteral("com.brivanor.VexoSrv");
const QString kRoot = QStringLiteral("/com/brivanor/VexoSrv");
const QString kApplication = QStringLiteral("/com/brivanor/VexoSrv/Application");

// The out values of a member that must succeed.
QVariantList Call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& args = {}) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, path, QStringLiteral("com.brivanor.VexoSrv.") + interface, method);
  call.setArguments(args);
  QVariantList reply = QDBusConnection::sessionBus().call(call).arguments();
  if (reply.size() < 2 || reply.at(0).toInt() < 0) {
    std::printf("refused: %s.%s %s\n", qPrintable(interface), qPrintable(method),
                reply.size() >= 2 ? qPrintable(reply.at(1).toString()) : "(no reply)");
    std::exit(1);
  }
  return reply.mid(2);
}

QString Path(const QVariantList& outs) { return qvariant_cast<QDBusObjectPath>(outs.value(0)).path(); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Call(kRoot, "ClassFactory", "CreateInstance", {QStringLiteral("VexoSrv.Application")});
  Call(kApplication, "IApplication", "Init");
  const QString source = Path(Call(kApplication, "IApplication", "get_VexoSrvCP"));
  Call(source, "IConnectionPoint", "Advise");
  const QString codecs = Path(Call(kApplication, "IApplication", "get_Codecs"));
  Call(codecs, "ICodecs", "Item", {0});
  Call(kRoot, "ClassFactory", "CreateInstance", {QStringLiteral("VexoSrv.Jack")});
  Call(kRoot, "ClassFactory", "AddRef", {QVariant::fromValue(QDBusObjectPath(kApplication))});
  const QString registry = Path(Call(kApplication, "IApplication", "get_BrvRegistry"));
  Call(registry, "IBrvRegistry", "CreateKey", {1, QStringLiteral("JackSense2")});
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
