#include "automation/dbus/bus_exporter.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QTimer>

#include "automation/dbus/wire_values.h"
#include "automation/error_info.h"

namespace automation::dbus {

namespace {

constexpr std::string_view kConnectionPoint = "IConnectionPoint";

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The <interface> elements of a generated introspection document.
QString InterfaceElements(std::string_view document) {
  const QString xml = Q(document);
  const qsizetype begin = xml.indexOf(QLatin1String("<interface"));
  const qsizetype end = xml.lastIndexOf(QLatin1String("</interface>"));
  if (begin < 0 || end < begin) return {};
  return xml.mid(begin, end + 12 - begin) + QLatin1Char('\n');
}

const char* const kClassFactoryXml = R"xml(  <interface name="%1.ClassFactory">
    <method name="CreateInstance">
      <arg name="progid" type="s" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="object" type="o" direction="out"/>
    </method>
    <method name="GetActiveObject">
      <arg name="progid" type="s" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
      <arg name="object" type="o" direction="out"/>
    </method>
    <method name="AddRef">
      <arg name="object" type="o" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
    <method name="Release">
      <arg name="object" type="o" direction="in"/>
      <arg name="status" type="i" direction="out"/>
      <arg name="description" type="s" direction="out"/>
    </method>
  </interface>
)xml";

}  // namespace

std::string BusExporter::ClassFactoryXml(const std::string& prefix) {
  const QString body = QString::fromLatin1(kClassFactoryXml).arg(Q(prefix));
  return ("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
          " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n" +
          body + "</node>\n")
      .toStdString();
}

BusExporter::BusExporter(ExportedLibrary library, QDBusConnection connection)
    : library_(std::move(library)),
      connection_(std::move(connection)),
      objects_(library_.rootPath),
      subscriptions_(std::make_shared<Subscriptions>()),
      alive_(std::make_shared<bool>(true)) {
  watcher_.setConnection(connection_);
  watcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
                   [this](const QString& client) { ClientLeft(client); });
}

BusExporter::~BusExporter() {
  alive_.reset();
  if (registered_) connection_.unregisterObject(Q(library_.rootPath), QDBusConnection::UnregisterTree);
  objects_.Clear();
}

bool BusExporter::Register() {
  registered_ = connection_.registerVirtualObject(Q(library_.rootPath), this,
                                                  QDBusConnection::SubPath);
  return registered_;
}

void BusExporter::BeginShutdown() {
  shuttingDown_ = true;
  objects_.Clear();
}

bool BusExporter::handleMessage(const QDBusMessage& call, const QDBusConnection&) {
  if (call.type() != QDBusMessage::MethodCallMessage) return false;
  const QString path = call.path();
  const bool known = path == Q(library_.rootPath) || objects_.Exported(path.toStdString()) ||
                     RunningSingletonAt(path.toStdString());
  if (call.interface().startsWith(QLatin1String("org.freedesktop.DBus."))) {
    // Introspection, Peer and Properties are answered by the bus library itself.
    if (known || path == Q(library_.rootPath + "/obj")) return false;
    connection_.send(call.createErrorReply(QDBusError::UnknownObject,
                                           QStringLiteral("No object at %1").arg(path)));
    return true;
  }
  QDBusMessage reply;
  if (shuttingDown_) {
    reply = call.createErrorReply(Q(library_.interfacePrefix) + QStringLiteral(".Error.ShuttingDown"),
                                  QStringLiteral("The server is shutting down"));
  } else if (path == Q(library_.rootPath)) {
    reply = ClassFactoryCall(call);
  } else if (IDispatch* object = objects_.Find(path.toStdString())) {
    reply = ObjectCall(call, object);
  } else if (Ref<IDispatch> running = RunningSingletonAt(path.toStdString())) {
    reply = ObjectCall(call, running.get());
  } else {
    reply = call.createErrorReply(QDBusError::UnknownObject,
                                  QStringLiteral("No object at %1 (never handed out, or released)").arg(path));
  }
  connection_.send(reply);
  return true;
}

QDBusMessage BusExporter::ClassFactoryCall(const QDBusMessage& call) {
  const QString factory = Q(library_.interfacePrefix) + QStringLiteral(".ClassFactory");
  if (!call.interface().isEmpty() && call.interface() != factory) {
    return call.createErrorReply(QDBusError::UnknownInterface,
                                 QStringLiteral("No interface %1 at %2").arg(call.interface(), call.path()));
  }
  const QString member = call.member();
  const QString client = call.service();
  const bool create = member == QLatin1String("CreateInstance");
  if (create || member == QLatin1String("GetActiveObject")) {
    if (call.signature() != QLatin1String("s")) {
      return call.createErrorReply(QDBusError::InvalidArgs,
                                   QStringLiteral("%1 takes (s progid), got '%2'").arg(member, call.signature()));
    }
    const std::string progid = call.arguments().at(0).toString().toStdString();
    Ref<IDispatch> object;
    ClearErrorInfo();
    Status status = REGDB_E_CLASSNOTREG;
    if (const ClassInfo* cls = library_.findClass(progid)) {
      status = create ? library_.createInstance(*cls, &object) : library_.activeObject(*cls, &object);
    } else {
      SetErrorInfo("Class not registered: " + progid);
    }
    const QString description = QString::fromStdString(TakeErrorInfo());
    const QDBusObjectPath path = Failed(status) ? QDBusObjectPath("/") : HandOut(object.get(), client);
    return call.createReply({status, description, QVariant::fromValue(path)});
  }
  const bool addRef = member == QLatin1String("AddRef");
  if (addRef || member == QLatin1String("Release")) {
    if (call.signature() != QLatin1String("o")) {
      return call.createErrorReply(QDBusError::InvalidArgs,
                                   QStringLiteral("%1 takes (o object), got '%2'").arg(member, call.signature()));
    }
    const std::string path = qvariant_cast<QDBusObjectPath>(call.arguments().at(0)).path().toStdString();
    const std::string who = client.toStdString();
    if (addRef) {
      if (!objects_.AddRef(path, who)) {
        return call.createReply({E_INVALIDARG, QStringLiteral("No object at %1").arg(Q(path))});
      }
      WatchClient(client);
      return call.createReply({S_OK, QString()});
    }
    if (!objects_.Release(path, who)) {
      return call.createReply(
          {E_INVALIDARG, QStringLiteral("The caller holds no reference to %1").arg(Q(path))});
    }
    return call.createReply({S_OK, QString()});
  }
  return call.createErrorReply(QDBusError::UnknownMethod,
                               QStringLiteral("No method %1 in %2").arg(member, factory));
}

QDBusMessage BusExporter::ObjectCall(const QDBusMessage& call, IDispatch* target) {
  const Ref<IDispatch> object(target);  // stays alive through the call whatever it does
  const std::string_view main = object->InterfaceName();
  auto* source = dynamic_cast<IEventSource*>(object.get());
  const QString prefix = Q(library_.interfacePrefix) + QLatin1Char('.');
  std::string name;
  if (call.interface().isEmpty()) {
    const DispatchTable* table = library_.findTable(main);
    const bool inMain = table != nullptr && table->Find(call.member().toStdString()) != nullptr;
    name = inMain || source == nullptr ? std::string(main) : std::string(kConnectionPoint);
  } else if (call.interface().startsWith(prefix)) {
    name = call.interface().mid(prefix.size()).toStdString();
  }
  if (source != nullptr && name == kConnectionPoint) return ConnectionPointCall(call, object.get(), source);
  const DispatchTable* table = name == main ? library_.findTable(name) : nullptr;
  if (table == nullptr) {
    return call.createErrorReply(QDBusError::UnknownInterface,
                                 QStringLiteral("No interface %1 at %2").arg(call.interface(), call.path()));
  }
  const DispatchMember* member = table->Find(call.member().toStdString());
  if (member == nullptr) {
    return call.createErrorReply(QDBusError::UnknownMethod,
                                 QStringLiteral("No method %1 in %2%3").arg(call.member(), prefix, Q(name)));
  }
  const QString expected = WireSignature(member->args, false);
  if (call.signature() != expected) {
    return call.createErrorReply(QDBusError::InvalidArgs,
                                 QStringLiteral("%1 takes '%2', got '%3'").arg(call.member(), expected, call.signature()));
  }
  std::vector<Variant> in;
  const QVariantList wire = call.arguments();
  qsizetype next = 0;
  for (const ArgInfo& arg : member->args) {
    if (arg.out) continue;
    const QVariant& value = wire.at(next++);
    if (arg.type == TypeCode::Object) {
      const QString path = qvariant_cast<QDBusObjectPath>(value).path();
      if (path == QLatin1String("/")) {
        in.push_back(Variant::NullObject());
        continue;
      }
      IDispatch* argument = objects_.Find(path.toStdString());
      if (argument == nullptr) {
        return call.createErrorReply(QDBusError::UnknownObject,
                                     QStringLiteral("No object at %1 (argument %2)").arg(path, Q(arg.name)));
      }
      in.emplace_back(Ref<IDispatch>(argument));
      continue;
    }
    Variant converted;
    if (!FromWire(value, arg.type, &converted)) {
      return call.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Bad value for %1").arg(Q(arg.name)));
    }
    in.push_back(std::move(converted));
  }
  std::vector<Variant> out;
  ClearErrorInfo();
  const Status status = member->invoke(object.get(), in, out);
  QVariantList replyArgs{status, QString::fromStdString(TakeErrorInfo())};
  size_t index = 0;
  for (const ArgInfo& arg : member->args) {
    if (!arg.out) continue;
    const Variant value = index < out.size() ? out[index] : ZeroValue(arg.type);
    ++index;
    if (arg.type == TypeCode::Object) {
      replyArgs << QVariant::fromValue(HandOut(value.as<Ref<IDispatch>>().get(), call.service()));
    } else {
      replyArgs << ToWire(value, arg.type);
    }
  }
  return call.createReply(replyArgs);
}

QDBusMessage BusExporter::ConnectionPointCall(const QDBusMessage& call, IDispatch* object,
                                              IEventSource* source) {
  const QString client = call.service();
  if (call.member() == QLatin1String("Advise")) {
    if (!call.signature().isEmpty()) {
      return call.createErrorReply(QDBusError::InvalidArgs,
                                   QStringLiteral("Advise takes no arguments, got '%1'").arg(call.signature()));
    }
    const std::string_view events = EventsInterfaceOf(object->InterfaceName());
    Ref<IDispatch> sink;
    std::shared_ptr<Subscriptions::Token> token;
    if (!events.empty() && library_.makeSink) {
      token = Subscriptions::Open(subscriptions_, client.toStdString(), source);
      std::weak_ptr<bool> alive = alive_;
      auto forward = [this, alive, token, who = client.toStdString(), path = call.path(), events](
                         std::string_view event, std::vector<Variant> values) {
        if (alive.lock()) SendEvent(who, path, events, event, values);
      };
      sink = library_.makeSink(events, std::move(forward));
    }
    uint32_t cookie = 0;
    ClearErrorInfo();
    const Status status = sink ? source->AdviseSink(sink.get(), &cookie) : CONNECT_E_CANNOTCONNECT;
    const QString description = QString::fromStdString(TakeErrorInfo());
    if (Succeeded(status)) {
      subscriptions_->SetCookie(*token, cookie);
      WatchClient(client);
    } else {
      cookie = 0;
    }
    return call.createReply({status, description, QVariant::fromValue<uint>(cookie)});
  }
  if (call.member() == QLatin1String("Unadvise")) {
    if (call.signature() != QLatin1String("u")) {
      return call.createErrorReply(QDBusError::InvalidArgs,
                                   QStringLiteral("Unadvise takes (u cookie), got '%1'").arg(call.signature()));
    }
    const uint32_t cookie = call.arguments().at(0).toUInt();
    const std::string owner = subscriptions_->OwnerOf(source, cookie);
    // A client ends its own subscriptions only, never another client's.
    if (!owner.empty() && owner != client.toStdString()) {
      return call.createReply(
          {CONNECT_E_NOCONNECTION, QStringLiteral("Connection %1 belongs to another client").arg(cookie)});
    }
    ClearErrorInfo();
    const Status status = source->UnadviseSink(cookie);
    return call.createReply({status, QString::fromStdString(TakeErrorInfo())});
  }
  return call.createErrorReply(QDBusError::UnknownMethod,
                               QStringLiteral("No method %1 in IConnectionPoint").arg(call.member()));
}

QDBusObjectPath BusExporter::HandOut(IDispatch* object, const QString& client) {
  if (object == nullptr) return QDBusObjectPath("/");
  WatchClient(client);
  return QDBusObjectPath(Q(objects_.Hand(object, client.toStdString(), FixedNameOf(object->InterfaceName()))));
}

void BusExporter::WatchClient(const QString& client) {
  if (client.isEmpty() || watcher_.watchedServices().contains(client)) return;
  watcher_.addWatchedService(client);
  // A client that left before the watch was in place would never be reported.
  if (connection_.interface() != nullptr && !connection_.interface()->isServiceRegistered(client).value()) {
    QTimer::singleShot(0, this, [this, client] { ClientLeft(client); });
  }
}

void BusExporter::ClientLeft(const QString& client) {
  watcher_.removeWatchedService(client);
  const std::string who = client.toStdString();
  for (const Subscriptions::Record& record : subscriptions_->Of(who)) {
    record.source->UnadviseSink(record.cookie);
  }
  objects_.DropClient(who);
}

void BusExporter::SendEvent(const std::string& client, const QString& path,
                            std::string_view eventsInterface, std::string_view event,
                            const std::vector<Variant>& values) {
  if (shuttingDown_) return;
  const DispatchTable* table = library_.findTable(eventsInterface);
  const DispatchMember* member = table != nullptr ? table->Find(event) : nullptr;
  QDBusMessage signal = QDBusMessage::createTargetedSignal(
      QString::fromStdString(client), path, Q(library_.interfacePrefix) + QLatin1Char('.') + Q(eventsInterface),
      Q(event));
  for (size_t i = 0; i < values.size(); ++i) {
    const bool typed = member != nullptr && i < member->args.size();
    TypeCode type = typed ? member->args[i].type : TypeCode::Long;
    if (!typed && values[i].kind() == VariantKind::String) type = TypeCode::String;
    signal << ToWire(values[i], type);
  }
  connection_.send(signal);
}

Ref<IDispatch> BusExporter::RunningSingletonAt(const std::string& path) const {
  // A singleton the process keeps by itself (pre-activated) answers at its fixed
  // path even while no client holds it.
  for (const ClassInfo& cls : library_.allClasses()) {
    if (!cls.singleton || path != library_.rootPath + "/" + std::string(cls.name)) continue;
    Ref<IDispatch> running;
    ClearErrorInfo();
    if (library_.activeObject && Succeeded(library_.activeObject(cls, &running))) return running;
    ClearErrorInfo();
  }
  return {};
}

std::string_view BusExporter::EventsInterfaceOf(std::string_view interfaceName) const {
  for (const ClassInfo& cls : library_.allClasses()) {
    if (cls.interfaceName == interfaceName && !cls.sourceInterface.empty()) return cls.sourceInterface;
  }
  return {};
}

std::string_view BusExporter::FixedNameOf(std::string_view interfaceName) const {
  for (const ClassInfo& cls : library_.allClasses()) {
    if (cls.interfaceName == interfaceName && cls.singleton) return cls.name;
  }
  return {};
}

QString BusExporter::InterfaceXmlOf(std::string_view interfaceName) const {
  for (const InterfaceXml& entry : library_.introspection) {
    if (entry.interfaceName == interfaceName) return InterfaceElements(entry.xml);
  }
  return {};
}

QString BusExporter::introspect(const QString& path) const {
  const QString root = Q(library_.rootPath);
  QString xml;
  if (path == root) {
    xml = QString::fromLatin1(kClassFactoryXml).arg(Q(library_.interfacePrefix));
    for (const ClassInfo& cls : library_.allClasses()) {
      if (cls.singleton && objects_.Exported(library_.rootPath + "/" + std::string(cls.name))) {
        xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(Q(cls.name));
      }
    }
    return xml;
  }
  Ref<IDispatch> held(objects_.Find(path.toStdString()));
  if (!held) held = RunningSingletonAt(path.toStdString());
  IDispatch* object = held.get();
  if (object == nullptr) return {};
  xml = InterfaceXmlOf(object->InterfaceName());
  if (dynamic_cast<IEventSource*>(object) != nullptr) {
    xml += InterfaceXmlOf(kConnectionPoint);
    xml += InterfaceXmlOf(EventsInterfaceOf(object->InterfaceName()));
  }
  return xml;
}

}  // namespace automation::dbus
