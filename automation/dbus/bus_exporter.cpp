/*
 * Serves a type library's objects on a D-Bus connection as one virtual object tree under the
 * library's root path. handleMessage routes each method call. The root path answers the class
 * factory: create, get the active object, AddRef and Release. Handed-out objects and running
 * singletons answer their main interface, or IConnectionPoint for event sources. objects_ records
 * the objects handed out per client, and subscriptions_ records the subscriptions per client. A
 * service watcher notices clients leaving the bus and drops both. Events from a sink go back as
 * signals targeted at the subscribing client. Register attaches the tree, and BeginShutdown makes
 * later calls fail.
 */
#include "automation/dbus/bus_exporter.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "automation/automation_dispatch.h"
#include "automation/automation_interfaces.h"
#include "automation/caller.h"
#include "automation/error_info.h"
#include "automation/member_guard.h"
#include "automation/wire/wire_types.h"
#include "settings/text_escape.h"

namespace automation::dbus {

namespace {

constexpr std::string_view kConnectionPoint = IConnectionPoint::kInterfaceName;

// A client subscribes once per window or so; sixteen leaves room for any real one
// and keeps one client from multiplying the work of every event.
constexpr size_t kMaxSubscriptionsPerClient = 16;

// A status as the first value of every reply: D-Bus type i.
QVariant WireStatus(Status status) { return QVariant::fromValue<int>(status); }

// Built from the view's size, because a string_view need not end in a null character.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The runtime's table of an interface the exporter answers itself.
const DispatchTable& RuntimeTable(std::string_view interfaceName) { return *FindDispatchTable(interfaceName); }

// A member's in-arguments as its refusals name them: "(s progid)", "no arguments".
QString ArgumentsText(const DispatchMember& member) {
  QStringList args;
  for (const ArgInfo& arg : member.args) {
    // Only in-arguments are listed, as those are what a caller sends.
    if (!arg.out) args << QString(QLatin1Char(wire::Letter(arg.type))) + QLatin1Char(' ') + Q(arg.name);
  }
  return args.isEmpty() ? QStringLiteral("no arguments") : QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A call whose signature is not the member's is refused before anything happens.
bool SignatureFits(const QDBusMessage& call, const DispatchMember& member) {
  // An exact string comparison: any extra, missing or differently typed argument refuses the call.
  return call.signature() == Q(wire::Signature(member.args, false));
}

// The <interface> elements of a generated introspection document.
QString InterfaceElements(std::string_view document) {
  const QString xml = Q(document);
  const qsizetype begin = xml.indexOf(QLatin1String("<interface"));
  const qsizetype end = xml.lastIndexOf(QLatin1String("</interface>"));
  if (begin < 0 || end < begin) return {};
  // 12 is the length of "</interface>". The result runs from the first interface element through
  // the end of the last one, without the document's header and node wrapper; it is empty when
  // either tag is missing.
  return xml.mid(begin, end + 12 - begin) + QLatin1Char('\n');
}

}  // namespace

BusExporter::BusExporter(ExportedLibrary library, QDBusConnection connection)
    : library_(std::move(library)),
      connection_(std::move(connection)),
      objects_(std::string(library_.types->rootPath)),
      subscriptions_(std::make_shared<Subscriptions>()),
      alive_(std::make_shared<bool>(true)) {
  watcher_.setConnection(connection_);
  // Only departures are reported: a watched client's name leaving the bus runs ClientLeft.
  watcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
                   [this](const QString& client) { ClientLeft(client); });
}

BusExporter::~BusExporter() {
  // Reset first, so an event forwarded by a sink during the teardown below is not sent through a
  // half-destroyed exporter.
  alive_.reset();
  if (registered_) connection_.unregisterObject(Q(library_.types->rootPath), QDBusConnection::UnregisterTree);
  objects_.Clear();
}

bool BusExporter::Register() {
  // SubPath lets this one virtual object answer every path below the root, so handed-out objects
  // need no registration of their own.
  registered_ = connection_.registerVirtualObject(Q(library_.types->rootPath), this,
                                                  QDBusConnection::SubPath);
  return registered_;
}

void BusExporter::BeginShutdown() {
  shuttingDown_ = true;
  // Releases every handed-out object. From now on, calls are answered with ShuttingDown and
  // SendEvent sends nothing.
  objects_.Clear();
}

// Times one piece of the exporter's work and tells the library when it was slow.
class BusExporter::WorkTimer {
 public:
  WorkTimer(const ExportedLibrary& library, std::function<std::string()> what)
      : library_(library), what_(std::move(what)), start_(std::chrono::steady_clock::now()) {}
  WorkTimer(const WorkTimer&) = delete;
  WorkTimer& operator=(const WorkTimer&) = delete;
  ~WorkTimer() {
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    // The description is built only when the work was slow and a slowWork callback is set.
    if (library_.slowWork && held > library_.slowAfter) library_.slowWork(what_(), held);
  }

 private:
  const ExportedLibrary& library_;
  std::function<std::string()> what_;
  std::chrono::steady_clock::time_point start_;
};

bool BusExporter::handleMessage(const QDBusMessage& call, const QDBusConnection&) {
  // Returning false lets Qt handle signals, replies and errors itself.
  if (call.type() != QDBusMessage::MethodCallMessage) return false;
  const WorkTimer timer(library_, [&call] {
    return (call.interface() + QLatin1Char(' ') + call.member() + QStringLiteral(" on ") + call.path() +
            QStringLiteral(" from ") + call.service())
        .toStdString();
  });
  const QString path = call.path();
  const QString root = Q(library_.types->rootPath);
  const bool known = path == root || objects_.Exported(path.toStdString()) ||
                     RunningSingletonAt(path.toStdString());
  if (call.interface().startsWith(QLatin1String("org.freedesktop.DBus."))) {
    // Introspection, Peer and Properties are answered by the bus library itself.
    if (known || path == root + QStringLiteral("/obj")) return false;
    connection_.send(call.createErrorReply(QDBusError::UnknownObject,
                                           QStringLiteral("No object at %1").arg(path)));
    return true;
  }
  QDBusMessage reply;
  // Checked before routing, so even factory calls at the root are refused during shutdown.
  if (shuttingDown_) {
    reply = call.createErrorReply(Q(library_.types->interfacePrefix) + QStringLiteral(".Error.ShuttingDown"),
                                  QStringLiteral("The server is shutting down"));
  } else if (path == root) {
    reply = ClassFactoryCall(call);
  } else if (IDispatch* object = objects_.Find(path.toStdString())) {
    reply = ObjectCall(call, object);
  } else if (Ref<IDispatch> running = RunningSingletonAt(path.toStdString())) {
    reply = ObjectCall(call, running.get());
  } else {
    reply = call.createErrorReply(QDBusError::UnknownObject,
                                  QStringLiteral("No object at %1 (never handed out, or released)").arg(path));
  }
  // Each method call gets exactly one reply, error or not, and true tells Qt it was handled.
  connection_.send(reply);
  return true;
}

QDBusMessage BusExporter::ClassFactoryCall(const QDBusMessage& call) {
  const DispatchTable& table = RuntimeTable(ClassFactory::kInterfaceName);
  const QString factory = Q(library_.types->interfacePrefix) + QLatin1Char('.') + Q(table.interfaceName);
  // An empty interface is accepted, since a D-Bus call may omit it; any interface other than
  // prefix.ClassFactory is refused.
  if (!call.interface().isEmpty() && call.interface() != factory) {
    return call.createErrorReply(QDBusError::UnknownInterface,
                                 QStringLiteral("No interface %1 at %2").arg(call.interface(), call.path()));
  }
  const QString member = call.member();
  const DispatchMember* entry = table.Find(member.toStdString());
  if (entry == nullptr) {
    return call.createErrorReply(QDBusError::UnknownMethod,
                                 QStringLiteral("No method %1 in %2").arg(member, factory));
  }
  if (!SignatureFits(call, *entry)) {
    return call.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes %2, got '%3'")
                                                              .arg(member, ArgumentsText(*entry), call.signature()));
  }
  // Each member needs the caller, so the factory is answered here rather than by an object.
  const QString client = call.service();
  // The one in-argument in its travel form: the program identifier, or the object's path.
  const std::string argument = wire::FromQVariant(entry->args[0].type, call.arguments().at(0)).as<std::string>();
  // Each factory member has one in-argument as its first argument: a program identifier for the
  // two creating members, or an object path for AddRef and Release.
  const bool create = entry->wireName == "CreateInstance";
  if (create || entry->wireName == "GetActiveObject") {
    const std::string& progid = argument;
    Ref<IDispatch> object;
    ClearErrorInfo();
    // Starting from REGDB_E_CLASSNOTREG makes an unknown identifier answer with that status.
    Status status = REGDB_E_CLASSNOTREG;
    if (const ClassInfo* cls = library_.types->FindClass(progid)) {
      status = create ? library_.createInstance(*cls, &object) : library_.activeObject(*cls, &object);
    } else {
      // The identifier is the caller's text, of any length and bytes: the answer quotes
      // only its start.
      SetErrorInfo("Class not registered: " + settings::QuoteExcerpt(progid));
    }
    const QString description = QString::fromStdString(TakeErrorInfo());
    // On failure the caller gets "/" and nothing is recorded. On success HandOut records a
    // reference for the caller.
    const QDBusObjectPath path = Failed(status) ? QDBusObjectPath("/") : HandOut(object.get(), client);
    return call.createReply({WireStatus(status), description, QVariant::fromValue(path)});
  }
  const std::string& path = argument;
  const std::string who = client.toStdString();
  if (entry->wireName == "AddRef") {
    // Fails when objects_ has nothing at the path for this caller to take a reference on.
    if (!objects_.AddRef(path, who)) {
      return call.createReply({WireStatus(E_INVALIDARG), QStringLiteral("No object at %1").arg(Q(path))});
    }
    // The client now holds a reference, so its departure must be noticed to release it.
    WatchClient(client);
    return call.createReply({WireStatus(S_OK), QString()});
  }
  // Any member not handled above is answered as Release.
  if (!objects_.Release(path, who)) {
    return call.createReply(
        {WireStatus(E_INVALIDARG), QStringLiteral("The caller holds no reference to %1").arg(Q(path))});
  }
  return call.createReply({WireStatus(S_OK), QString()});
}

QDBusMessage BusExporter::ObjectCall(const QDBusMessage& call, IDispatch* target) {
  const Ref<IDispatch> object(target);  // stays alive through the call whatever it does
  const std::string_view main = object->InterfaceName();
  auto* source = dynamic_cast<IEventSource*>(object.get());
  const QString prefix = Q(library_.types->interfacePrefix) + QLatin1Char('.');
  std::string name;
  if (call.interface().isEmpty()) {
    const DispatchTable* table = library_.types->FindTable(main);
    const bool inMain = table != nullptr && table->Find(call.member().toStdString()) != nullptr;
    // With no interface given, the member goes to the main interface when it has it, and otherwise
    // to IConnectionPoint for an event source. Example: "Advise" on an event source whose main
    // interface lacks it is routed to the connection point.
    name = inMain || source == nullptr ? std::string(main) : std::string(kConnectionPoint);
  } else if (call.interface().startsWith(prefix)) {
    // Strips "prefix."; an interface outside the prefix leaves name empty and is refused below.
    name = call.interface().mid(prefix.size()).toStdString();
  }
  if (source != nullptr && name == kConnectionPoint) return ConnectionPointCall(call, object.get(), source);
  // Only the object's main interface is served; any other library interface name gets
  // UnknownInterface.
  const DispatchTable* table = name == main ? library_.types->FindTable(name) : nullptr;
  if (table == nullptr) {
    return call.createErrorReply(QDBusError::UnknownInterface,
                                 QStringLiteral("No interface %1 at %2").arg(call.interface(), call.path()));
  }
  const DispatchMember* member = table->Find(call.member().toStdString());
  if (member == nullptr) {
    return call.createErrorReply(QDBusError::UnknownMethod,
                                 QStringLiteral("No method %1 in %2%3").arg(call.member(), prefix, Q(name)));
  }
  if (!SignatureFits(call, *member)) {
    return call.createErrorReply(QDBusError::InvalidArgs,
                                 QStringLiteral("%1 takes '%2', got '%3'")
                                     .arg(call.member(), Q(wire::Signature(member->args, false)), call.signature()));
  }
  std::vector<Variant> in;
  const QVariantList wire = call.arguments();
  qsizetype next = 0;
  for (const ArgInfo& arg : member->args) {
    if (arg.out) continue;
    // The signature check has passed, so the received arguments are exactly the in-arguments in
    // order, and next indexes them.
    Variant converted = wire::FromQVariant(arg.type, wire.at(next++));
    // Empty when the received Qt type does not match the declared type.
    if (converted.empty()) {
      return call.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Bad value for %1").arg(Q(arg.name)));
    }
    if (arg.type == TypeCode::Object) {
      // Objects travel as paths: "/" is the null object, others must be handed out.
      const std::string path = converted.as<std::string>();
      // Only paths found in objects_ are accepted as arguments; a singleton's path that was never
      // handed out is refused.
      IDispatch* argument = path == "/" ? nullptr : objects_.Find(path);
      if (argument == nullptr && path != "/") {
        return call.createErrorReply(QDBusError::UnknownObject,
                                     QStringLiteral("No object at %1 (argument %2)").arg(Q(path), Q(arg.name)));
      }
      // "/" becomes a null object reference.
      converted = Variant(Ref<IDispatch>(argument));
    }
    in.push_back(std::move(converted));
  }
  std::vector<Variant> out;
  ClearErrorInfo();
  const Status status = [&] {
    // The caller's bus name is in scope only while the member runs.
    const CallerScope caller(call.service().toStdString());
    // Generated members guard themselves; the runtime's own interfaces and the
    // argument decoding are guarded here, so nothing thrown reaches the bus library.
    return Guarded([&] { return member->invoke(object.get(), in, out); });
  }();
  // Every reply starts with the status (i) and the description (s), followed by the out values in
  // declared order.
  QVariantList replyArgs{WireStatus(status), QString::fromStdString(TakeErrorInfo())};
  size_t index = 0;
  for (const ArgInfo& arg : member->args) {
    if (!arg.out) continue;
    // A member that filled fewer outs than declared gets zero values for the rest, so the reply
    // always matches the declared signature.
    const Variant value = index < out.size() ? out[index] : wire::ZeroValue(arg.type);
    ++index;
    if (arg.type == TypeCode::Object) {
      // Each returned object is handed out to the caller, who gets its path and a reference to
      // release; a null object goes as "/".
      replyArgs << QVariant::fromValue(HandOut(value.as<Ref<IDispatch>>().get(), call.service()));
    } else {
      replyArgs << wire::ToQVariant(arg.type, value);
    }
  }
  return call.createReply(replyArgs);
}

QDBusMessage BusExporter::ConnectionPointCall(const QDBusMessage& call, IDispatch* object,
                                              IEventSource* source) {
  const DispatchTable& table = RuntimeTable(kConnectionPoint);
  const DispatchMember* member = table.Find(call.member().toStdString());
  if (member == nullptr) {
    return call.createErrorReply(QDBusError::UnknownMethod,
                                 QStringLiteral("No method %1 in %2").arg(call.member(), Q(table.interfaceName)));
  }
  if (!SignatureFits(call, *member)) {
    return call.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 takes %2, got '%3'")
                                                              .arg(call.member(), ArgumentsText(*member), call.signature()));
  }
  // The subscriber is the caller, which only the transport knows.
  const QString client = call.service();
  if (member->wireName == "Advise") {
    // At the limit, the caller gets CONNECT_E_ADVISELIMIT with a zero cookie, and no sink is made.
    if (subscriptions_->Of(client.toStdString()).size() >= kMaxSubscriptionsPerClient) {
      return call.createReply({WireStatus(CONNECT_E_ADVISELIMIT),
                               QStringLiteral("A client holds at most %1 subscriptions").arg(kMaxSubscriptionsPerClient),
                               wire::ToQVariant(member->args[0].type, Variant(uint32_t{0}))});
    }
    // Empty when no class with this main interface declares a source interface. No sink is made,
    // and the status becomes CONNECT_E_CANNOTCONNECT.
    const std::string_view events = EventsInterfaceOf(object->InterfaceName());
    Ref<IDispatch> sink;
    std::shared_ptr<Subscriptions::Token> token;
    if (!events.empty()) {
      token = Subscriptions::Open(subscriptions_, client.toStdString(), source);
      std::weak_ptr<bool> alive = alive_;
      // The forwarder holds the token, so the token lives as long as the sink keeps the forwarder.
      auto forward = [this, alive, token, who = client.toStdString(), path = call.path(), events](
                         std::string_view event, std::vector<Variant> values) {
        // The weak flag drops events once the exporter is destroyed.
        if (alive.lock()) SendEvent(who, path, events, event, values);
      };
      sink = library_.types->MakeSink(events, std::move(forward));
    }
    uint32_t cookie = 0;
    ClearErrorInfo();
    const Status status = sink ? source->AdviseSink(sink.get(), &cookie) : CONNECT_E_CANNOTCONNECT;
    const QString description = QString::fromStdString(TakeErrorInfo());
    if (Succeeded(status)) {
      // token is set here: success needs a sink, and a sink is made only with a token.
      subscriptions_->SetCookie(*token, cookie);
      WatchClient(client);
    } else {
      // A refused Advise reports cookie 0.
      cookie = 0;
    }
    return call.createReply(
        {WireStatus(status), description, wire::ToQVariant(member->args[0].type, Variant(cookie))});
  }
  // Any member other than Advise is Unadvise.
  const uint32_t cookie = wire::FromQVariant(member->args[0].type, call.arguments().at(0)).as<uint32_t>();
  // owner is empty when no record is found; the call then goes on, and UnadviseSink gives the
  // answer.
  const std::string owner = subscriptions_->OwnerOf(source, cookie);
  // A client ends its own subscriptions only, never another client's.
  if (!owner.empty() && owner != client.toStdString()) {
    return call.createReply(
        {WireStatus(CONNECT_E_NOCONNECTION), QStringLiteral("Connection %1 belongs to another client").arg(cookie)});
  }
  ClearErrorInfo();
  const Status status = source->UnadviseSink(cookie);
  return call.createReply({WireStatus(status), QString::fromStdString(TakeErrorInfo())});
}

QDBusObjectPath BusExporter::HandOut(IDispatch* object, const QString& client) {
  if (object == nullptr) return QDBusObjectPath("/");
  WatchClient(client);
  // FixedNameOf gives a singleton's class name, and empty for other classes.
  return QDBusObjectPath(Q(objects_.Hand(object, client.toStdString(), FixedNameOf(object->InterfaceName()))));
}

void BusExporter::WatchClient(const QString& client) {
  // A call without a sender, or a client already watched, needs nothing, so each client is asked
  // about once.
  if (client.isEmpty() || watcher_.watchedServices().contains(client)) return;
  watcher_.addWatchedService(client);
  // A client that left before the watch was in place would never be reported, so
  // the bus is asked whether it is still there. The answer is awaited by the event
  // loop, never by the server's thread: the bus may be slow to answer while it
  // carries large messages, and every other client would wait meanwhile.
  QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("NameHasOwner"));
  ask << client;
  // The watcher is parented to this exporter, so it is destroyed with it even if no answer ever
  // comes.
  auto* pending = new QDBusPendingCallWatcher(connection_.asyncCall(ask), this);
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, this, [this, client](QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<bool> reply = *call;
    call->deleteLater();
    // Gone, and not yet reported by the watch (which may also have seen it leave).
    if (!reply.isError() && !reply.value() && watcher_.watchedServices().contains(client)) ClientLeft(client);
  });
}

void BusExporter::ClientLeft(const QString& client) {
  const WorkTimer timer(library_, [&client] { return "letting go of " + client.toStdString() + ", which left"; });
  // Removed first, so a later WatchClient for the same name sets up a fresh watch.
  watcher_.removeWatchedService(client);
  const std::string who = client.toStdString();
  for (const Subscriptions::Record& record : subscriptions_->Of(who)) {
    // The client has gone; a subscription already ended needs nothing more.
    (void)record.source->UnadviseSink(record.cookie);
  }
  // Subscriptions end before references are dropped.
  objects_.DropClient(who);
  if (library_.clientLeft) library_.clientLeft(who);
}

void BusExporter::SendEvent(const std::string& client, const QString& path,
                            std::string_view eventsInterface, std::string_view event,
                            const std::vector<Variant>& values) {
  if (shuttingDown_) return;
  // Every subscriber of one event gets the same values: they are converted once,
  // for the first, and the signal to each later one shares them.
  if (lastEvent_.interfaceName != eventsInterface || lastEvent_.event != event || lastEvent_.values != values) {
    const DispatchTable* table = library_.types->FindTable(eventsInterface);
    const DispatchMember* member = table != nullptr ? table->Find(event) : nullptr;
    QVariantList converted;
    for (size_t i = 0; i < values.size(); ++i) {
      const bool typed = member != nullptr && i < member->args.size();
      // A value beyond the declared arguments, or of an unknown event, goes as Long, or as String
      // when it holds a string.
      TypeCode type = typed ? member->args[i].type : TypeCode::Long;
      if (!typed && values[i].kind() == VariantKind::String) type = TypeCode::String;
      converted << wire::ToQVariant(type, values[i]);
    }
    lastEvent_ = {std::string(eventsInterface), std::string(event), values, std::move(converted)};
  }
  // A targeted signal reaches only the subscribing client, not every listener on the bus.
  QDBusMessage signal = QDBusMessage::createTargetedSignal(
      QString::fromStdString(client), path, Q(library_.types->interfacePrefix) + QLatin1Char('.') + Q(eventsInterface),
      Q(event));
  signal.setArguments(lastEvent_.wire);
  connection_.send(signal);
}

Ref<IDispatch> BusExporter::RunningSingletonAt(const std::string& path) const {
  // A singleton the process keeps by itself (pre-activated) answers at its fixed
  // path even while no client holds it.
  for (const ClassInfo& cls : library_.types->classes()) {
    // The fixed path is root + "/" + class name; for example, root "/x" and class "App" give
    // "/x/App".
    if (!cls.singleton || path != std::string(library_.types->rootPath) + "/" + std::string(cls.name)) continue;
    Ref<IDispatch> running;
    ClearErrorInfo();
    // ClearErrorInfo runs before and after, so a singleton that is not running leaves no error
    // information behind.
    if (library_.activeObject && Succeeded(library_.activeObject(cls, &running))) return running;
    ClearErrorInfo();
  }
  return {};
}

std::string_view BusExporter::EventsInterfaceOf(std::string_view interfaceName) const {
  for (const ClassInfo& cls : library_.types->classes()) {
    // The first class whose main interface matches and that names a source interface decides.
    if (cls.interfaceName == interfaceName && !cls.sourceInterface.empty()) return cls.sourceInterface;
  }
  return {};
}

std::string_view BusExporter::FixedNameOf(std::string_view interfaceName) const {
  for (const ClassInfo& cls : library_.types->classes()) {
    if (cls.interfaceName == interfaceName && cls.singleton) return cls.name;
  }
  return {};
}

QString BusExporter::InterfaceXmlOf(std::string_view interfaceName) const {
  return InterfaceElements(library_.types->IntrospectionOf(interfaceName));
}

QString BusExporter::introspect(const QString& path) const {
  const std::string root(library_.types->rootPath);
  QString xml;
  if (path == Q(root)) {
    // Indented as the rest of the document the bus library wraps around it.
    xml = QStringLiteral("  ") + InterfaceXmlOf(ClassFactory::kInterfaceName);
    for (const ClassInfo& cls : library_.types->classes()) {
      // Only singletons currently handed out are listed as child nodes.
      if (cls.singleton && objects_.Exported(root + "/" + std::string(cls.name))) {
        xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(Q(cls.name));
      }
    }
    return xml;
  }
  // The reference keeps the object alive while its description is built.
  Ref<IDispatch> held(objects_.Find(path.toStdString()));
  if (!held) held = RunningSingletonAt(path.toStdString());
  IDispatch* object = held.get();
  if (object == nullptr) return {};
  xml = InterfaceXmlOf(object->InterfaceName());
  // An event source also describes IConnectionPoint and its events interface, which it answers or
  // signals.
  if (dynamic_cast<IEventSource*>(object) != nullptr) {
    xml += InterfaceXmlOf(kConnectionPoint);
    xml += InterfaceXmlOf(EventsInterfaceOf(object->InterfaceName()));
  }
  return xml;
}

}  // namespace automation::dbus
