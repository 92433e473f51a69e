/*
 * Drives one randomised client of the server over its own bus connection: Run connects, takes an
 * Application from the class factory and then repeats Step until the shared stop flag is set. Each
 * Step picks one kind of call by a roll of 0..99. Every call goes through Call, which times it,
 * counts its outcome and notes hangs and escaped exceptions in the client's Tally. Answers flow
 * back through Learn and Took into HeldObjects (paths with reference counts, released paths,
 * handed-out numbers) and into SharedPaths, which every client reads, so later calls reach objects
 * found earlier. The random stream is seeded from the run's seed and the client index.
 */
#include "tests/fuzz/fuzz_client.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QRegularExpression>

#include "VexoSrv/VexoSrv_library.h"
#include "automation/status.h"

namespace fuzz {

namespace {

// A client keeps at most this many objects; beyond, it lets go of some.
constexpr size_t kMostHeld = 300;
// About once in this many steps a client leaves the bus with everything it holds.
constexpr int kStepsPerLeave = 3000;
// At most this many hang descriptions are kept per client; hangs beyond it are still counted.
constexpr size_t kHangNotes = 5;

// The Application's object path under the server root; calls that find nothing held fall back to
// it.
const QString kApplication = kRoot + QStringLiteral("/Application");
const QString kFactory = kPrefix + QStringLiteral("ClassFactory");
const QString kConnectionPoint = kPrefix + QStringLiteral("IConnectionPoint");

// Builds the QString from the view's bytes by explicit length, so the view needs no terminating
// null.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Wraps a path as a D-Bus object path rather than a plain string, for the factory's AddRef and
// Release calls.
QVariant PathArg(const QString& path) { return QVariant::fromValue(QDBusObjectPath(path)); }

}  // namespace

// Seeds each client apart: with seed 1, client 0 starts from 1000003 and client 2 from 1000005.
// The argument maker takes references to random_ and held_, which are declared before it and so
// are built first.
FuzzClient::FuzzClient(int index, const FuzzOptions& options, QString busAddress, SharedPaths& shared,
                       const std::atomic<bool>& stop)
    : index_(index),
      options_(options),
      busAddress_(std::move(busAddress)),
      shared_(shared),
      stop_(stop),
      library_(vexosrv::kTypeLibrary),
      random_(options.seed * 1000003u + static_cast<uint64_t>(index)),
      maker_(library_, random_, held_, [this] { return shared_.Pick(random_); }) {}

void FuzzClient::Run() {
  // A client that cannot connect counts the failure and ends at once, taking no steps.
  if (!Connect()) return;
  Attach();
  while (!stop_.load()) Step();
  // Reached only once stop is set.
  Disconnect();
}

bool FuzzClient::Connect() {
  // generation_ grows on every connect, so a return after leaving uses a new name, e.g. fuzz-2-0
  // then fuzz-2-1, rather than one already registered with Qt.
  connectionName_ = QStringLiteral("fuzz-%1-%2").arg(index_).arg(generation_++);
  bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(busAddress_, connectionName_));
  if (bus_->isConnected()) return true;
  tally_.Count("could not connect to the bus: " + bus_->lastError().message().toStdString());
  return false;
}

void FuzzClient::Disconnect() {
  // The wrapper goes first, then the named connection is closed; held objects, released paths and
  // cookies are then dropped without any Release call, leaving the server to clean up after the
  // departed connection.
  bus_.reset();
  QDBusConnection::disconnectFromBus(connectionName_);
  held_ = HeldObjects();
  cookies_.clear();
}

void FuzzClient::Step() {
  // With nothing held a fresh Application is taken first; then references are shed until at most
  // kMostHeld remain, checking stop so shutdown is not held up.
  if (held_.size() == 0) Attach();
  while (held_.size() > kMostHeld && !stop_.load()) ReleaseOne();
  // Shares of the 100 rolls: 0..59 fitting calls on held objects, 60..67 misfitting ones, 68..72
  // lost objects, 73..79 factory calls, 80..85 subscriptions, 86..88 odd calls, 89..98 a release.
  const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
  if (roll < 60) {
    CallHeldMember(false);
  } else if (roll < 68) {
    CallHeldMember(true);
  } else if (roll < 73) {
    CallLostObject();
  } else if (roll < 80) {
    FactoryCall();
  } else if (roll < 86) {
    SubscriptionCall();
  } else if (roll < 89) {
    OddCall();
  } else if (roll < 99 || std::uniform_int_distribution<int>(0, kStepsPerLeave / 100)(random_) != 0) {
    // Reached for rolls 89..98, and for a roll of 99 unless a second draw over 0..30 comes out 0;
    // so leaving happens about once in 3100 steps (1 in 100 times 1 in 31).
    ReleaseOne();
  } else {
    LeaveAndReturn();
  }
}

CallOutcome FuzzClient::Call(const QString& path, const QString& interface, const QString& member,
                             const QVariantList& args) {
  // CallServer waits at most hangMs; the outcome carries the kind, status, outs, description and
  // elapsed ms used below.
  CallOutcome outcome = CallServer(*bus_, path, interface, member, args, options_.hangMs);
  tally_.Count(outcome.Name());
  // Timed under the interface's last dotted section, e.g. "IFoo.Bar (2 args)", so calls of one
  // member with different argument counts are ranked apart.
  tally_.Timed(outcome.ms, (interface.section(QLatin1Char('.'), -1) + QLatin1Char('.') + member).toStdString() +
                               " (" + std::to_string(args.size()) + " args)");
  // Only a member answer with DISP_E_EXCEPTION status counts as an escaped exception; Tally keeps
  // its text once.
  if (outcome.kind == CallOutcome::Kind::Member && outcome.status == static_cast<int32_t>(automation::DISP_E_EXCEPTION)) {
    tally_.Exception((member + QStringLiteral(": ") + outcome.description).toStdString());
  }
  // An answer that never came within the bound; a server that died answers at once
  // (the bus says it left), which the run reports as a crash instead.
  if (outcome.kind == CallOutcome::Kind::NoAnswer && outcome.ms >= options_.hangMs * 0.9 && !stop_.load()) {
    // The 0.9 factor, 4500 ms for the default 5000, counts answers that ran out the bound; once
    // stop is set, unanswered calls are not counted as hangs.
    ++tally_.hangs;
    if (tally_.hangNotes.size() < kHangNotes) {
      tally_.hangNotes.push_back((interface + QLatin1Char('.') + member + QStringLiteral(" on ") + path).toStdString());
    }
  }
  if (options_.verbose) {
    std::printf("[%d] %s %s.%s (%lld args): %s\n", index_, qPrintable(path), qPrintable(interface),
                qPrintable(member), static_cast<long long>(args.size()), outcome.Name().c_str());
  }
  return outcome;
}

void FuzzClient::Attach() {
  // Asks the class factory for a new Application; its first out is the object path.
  const CallOutcome outcome = Call(kRoot, kFactory, QStringLiteral("CreateInstance"), {QStringLiteral("VexoSrv.Application")});
  if (outcome.kind == CallOutcome::Kind::Member && !outcome.outs.isEmpty()) {
    // The interface is given outright, so the Application needs no introspection.
    Took(qvariant_cast<QDBusObjectPath>(outcome.outs.at(0)).path(), "IApplication");
  }
}

void FuzzClient::Took(const QString& path, std::string interfaceName) {
  // An empty path or "/" stands for no object and is not held.
  if (path.isEmpty() || path == QLatin1String("/")) return;
  // An untyped or IDispatch-typed object gets its interface from introspection; if that finds
  // nothing, the empty name is held as it is.
  if (interfaceName.empty() || interfaceName == "IDispatch") interfaceName = InterfaceAt(path);
  held_.Took(path, interfaceName);
  // Every object taken becomes visible to the other clients, which then call it as someone else's.
  shared_.Publish(path);
}

void FuzzClient::Learn(const automation::DispatchMember& member, const CallOutcome& outcome) {
  if (outcome.kind != CallOutcome::Kind::Member) return;
  // at indexes outs and moves only on out arguments, so outs match out arguments by order: for
  // (in, out Object, out Long) the object is outs[0] and the number outs[1]. A missing out reads
  // as an empty QVariant, giving an empty path or 0.
  qsizetype at = 0;
  for (const automation::ArgInfo& arg : member.args) {
    if (!arg.out) continue;
    const QVariant value = outcome.outs.value(at++);
    if (arg.type == automation::TypeCode::Object) {
      // Every object handed out holds a reference for us, whatever the status.
      Took(qvariant_cast<QDBusObjectPath>(value).path(), std::string(arg.typeName));
    } else if (outcome.status >= 0 && (arg.type == automation::TypeCode::Long || arg.type == automation::TypeCode::ULong)) {
      // Numbers from calls whose status is not negative are kept as candidates for later cookie
      // and handle arguments.
      held_.Remember(value.toUInt());
    }
  }
}

std::string FuzzClient::InterfaceAt(const QString& path) {
  const CallOutcome outcome =
      Call(path, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
  // Introspect answers as an ordinary reply, not a member result; anything else, or an empty
  // reply, leaves the interface unknown.
  if (outcome.kind != CallOutcome::Kind::OtherReply || outcome.outs.isEmpty()) return {};
  static const QRegularExpression kInterface(QStringLiteral("<interface name=\"com\\.brivanor\\.VexoSrv\\.(\\w+)\""));
  auto matches = kInterface.globalMatch(outcome.outs.at(0).toString());
  while (matches.hasNext()) {
    const QString name = matches.next().captured(1);
    // IConnectionPoint is skipped so an event source reports its own interface; the first other
    // match wins.
    if (name != QLatin1String("IConnectionPoint")) return name.toStdString();
  }
  return {};
}

const automation::DispatchMember& FuzzClient::AnyMember(const automation::DispatchTable& table) {
  // Uniform over the table; callers make sure members is not empty, as size() - 1 would wrap on an
  // empty table.
  return table.members[std::uniform_int_distribution<size_t>(0, table.members.size() - 1)(random_)];
}

void FuzzClient::CallHeldMember(bool misfit) {
  // Held objects are picked uniformly, whatever their reference counts.
  const HeldObject* held = held_.Pick(random_);
  if (held == nullptr) return;
  // The interface recorded when the object was taken decides whose members are called.
  const automation::DispatchTable* table = library_.FindTable(held->interfaceName);
  if (table == nullptr || table->members.empty()) return;
  const QString path = held->path;  // Learn may move what `held` points at
  const automation::DispatchMember& member = AnyMember(*table);
  const QVariantList args = misfit ? maker_.Misfitting(member) : maker_.Fitting(member);
  const CallOutcome outcome = Call(path, kPrefix + Q(table->interfaceName), Q(member.wireName), args);
  // Answers to misfitting arguments are not learned, so only fitting calls add objects and numbers
  // to held_.
  if (!misfit) Learn(member, outcome);
}

void FuzzClient::CallLostObject() {
  // Prefers a path this client released; when there is none, and one time in three anyway, it
  // takes whatever path the maker gives.
  QString path = held_.ReleasedPath(random_);
  if (path.isEmpty() || std::uniform_int_distribution<int>(0, 2)(random_) == 0) path = maker_.Path();
  const auto tables = library_.tables();
  // The table is chosen at random, unrelated to the object's own interface, so members also go to
  // objects that lack them.
  const automation::DispatchTable& table = tables[std::uniform_int_distribution<size_t>(0, tables.size() - 1)(random_)];
  if (table.members.empty()) return;
  const automation::DispatchMember& member = AnyMember(table);
  const CallOutcome outcome = Call(path, kPrefix + Q(table.interfaceName), Q(member.wireName), maker_.Fitting(member));
  // Learned even here, since a call on a lost path may still hand out objects.
  Learn(member, outcome);
}

void FuzzClient::FactoryCall() {
  const auto classes = library_.classes();
  const automation::ClassInfo& cls = classes[std::uniform_int_distribution<size_t>(0, classes.size() - 1)(random_)];
  // Rolls 0 and 1 ask the factory for an object by progid; 2 and 3 change a reference count
  // directly.
  const int roll = std::uniform_int_distribution<int>(0, 3)(random_);
  if (roll <= 1) {
    // One time in four the progid is random text, and, drawn separately, one time in four it is
    // replaced by the class's versioned progid in upper case.
    QString progid = std::uniform_int_distribution<int>(0, 3)(random_) == 0 ? maker_.Text() : Q(cls.progid);
    if (std::uniform_int_distribution<int>(0, 3)(random_) == 0) progid = Q(cls.versionedProgid).toUpper();
    const QString member = roll == 0 ? QStringLiteral("CreateInstance") : QStringLiteral("GetActiveObject");
    const CallOutcome outcome = Call(kRoot, kFactory, member, {progid});
    if (outcome.kind == CallOutcome::Kind::Member && !outcome.outs.isEmpty()) {
      // A random or upper-cased progid may match no class; the empty interface then makes Took
      // introspect.
      const automation::ClassInfo* made = library_.FindClass(progid.toStdString());
      Took(qvariant_cast<QDBusObjectPath>(outcome.outs.at(0)).path(),
           made != nullptr ? std::string(made->interfaceName) : std::string());
    }
    return;
  }
  // A reference more or less, on our own objects, someone else's, released ones or none.
  const HeldObject* own = held_.Pick(random_);
  // An own object only when one is held and a coin flip picks it.
  const QString path = own != nullptr && std::uniform_int_distribution<int>(0, 1)(random_) == 0 ? own->path : maker_.Path();
  const CallOutcome outcome = Call(kRoot, kFactory, roll == 2 ? QStringLiteral("AddRef") : QStringLiteral("Release"), {PathArg(path)});
  // Only a member answer with status 0 changes the bookkeeping; a refused AddRef or Release leaves
  // held_ as it was.
  if (outcome.kind != CallOutcome::Kind::Member || outcome.status != 0) return;
  if (roll == 2) {
    // A successful AddRef on any path counts as one more held reference: an existing entry's count
    // rises, a new one gets its interface by introspection.
    Took(path, {});
  } else {
    // Released ignores a path this client never held.
    held_.Released(path);
  }
}

std::optional<HeldObject> FuzzClient::EventSource() {
  // Up to eight random picks look for a held object whose interface is that of a class with an
  // event source interface.
  for (int tries = 0; tries < 8; ++tries) {
    const HeldObject* held = held_.Pick(random_);
    if (held == nullptr) break;
    for (const automation::ClassInfo& cls : library_.classes()) {
      // Returns a copy, which stays valid after held_ changes.
      if (cls.interfaceName == held->interfaceName && !cls.sourceInterface.empty()) return *held;
    }
  }
  // Otherwise the Application getter named here is called at the fixed Application path, whether
  // or not this client holds it; Learn records the returned object as held.
  const automation::DispatchTable* app = library_.FindTable("IApplication");
  const automation::DispatchMember* get = app->Find("get_VexoSrvCP");
  const CallOutcome outcome = Call(kApplication, kPrefix + QStringLiteral("IApplication"), Q(get->wireName), {});
  Learn(*get, outcome);
  if (outcome.kind != CallOutcome::Kind::Member || outcome.outs.isEmpty()) return std::nullopt;
  const QString path = qvariant_cast<QDBusObjectPath>(outcome.outs.at(0)).path();
  if (path == QLatin1String("/")) return std::nullopt;
  // The source is described with one reference under the interface name given here; the count
  // held_ keeps is the one Learn recorded.
  return HeldObject{path, "IVexoSrvCP", 1};
}

void FuzzClient::SubscriptionCall() {
  // Roll 0 advises a random held object, 1..5 advise an event source, 6..9 unadvise one.
  const int roll = std::uniform_int_distribution<int>(0, 9)(random_);
  if (roll == 0) {
    // Subscribing to what is no event source.
    if (const HeldObject* held = held_.Pick(random_)) {
      const QString path = held->path;
      Call(path, kConnectionPoint, QStringLiteral("Advise"), {});
    }
    return;
  }
  const std::optional<HeldObject> source = EventSource();
  if (!source) return;
  if (roll <= 5) {
    const CallOutcome outcome = Call(source->path, kConnectionPoint, QStringLiteral("Advise"), {});
    if (outcome.kind == CallOutcome::Kind::Member && outcome.status == 0 && !outcome.outs.isEmpty()) {
      // The cookie goes into cookies_ for a matching Unadvise, and into the numbers held_
      // remembers, which the other Unadvise cases draw from.
      cookies_.push_back(outcome.outs.at(0).toUInt());
      held_.Remember(cookies_.back());
    }
    return;
  }
  // Rolls 6..8 with cookies on hand use a tracked one; roll 9, or no cookies, uses a remembered or
  // random number, and at stays cookies_.size() to mark that no tracked cookie is used.
  uint32_t cookie = held_.Number(random_);
  size_t at = cookies_.size();
  if (!cookies_.empty() && roll <= 8) {
    at = std::uniform_int_distribution<size_t>(0, cookies_.size() - 1)(random_);
    cookie = cookies_[at];
  }
  const CallOutcome outcome = Call(source->path, kConnectionPoint, QStringLiteral("Unadvise"), {QVariant::fromValue<uint>(cookie)});
  // Only a tracked cookie whose Unadvise succeeded is removed from cookies_.
  if (at < cookies_.size() && outcome.kind == CallOutcome::Kind::Member && outcome.status == 0) {
    cookies_.erase(cookies_.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

void FuzzClient::OddCall() {
  const HeldObject* held = held_.Pick(random_);
  // With nothing held the Application's path and interface stand in.
  const QString path = held != nullptr ? held->path : kApplication;
  const std::string interfaceName = held != nullptr ? held->interfaceName : "IApplication";
  // Six cases: introspecting a random path, an unknown member, an unknown interface, a member with
  // no interface, a Peer ping and a Properties GetAll.
  switch (std::uniform_int_distribution<int>(0, 5)(random_)) {
    case 0:
      Call(maker_.Path(), QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
      break;
    case 1:
      Call(path, kPrefix + Q(interfaceName), QStringLiteral("NoSuchMember"), {maker_.Text()});
      break;
    case 2:
      Call(path, kPrefix + QStringLiteral("INothing"), QStringLiteral("get_Count"), {});
      break;
    case 3:
      if (const automation::DispatchTable* table = library_.FindTable(interfaceName); table && !table->members.empty()) {
        // No interface named: the server finds the member by its name alone.
        const automation::DispatchMember& member = AnyMember(*table);
        Learn(member, Call(path, QString(), Q(member.wireName), maker_.Fitting(member)));
      }
      break;
    case 4:
      Call(path, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"), {});
      break;
    default:
      Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"), {kPrefix + Q(interfaceName)});
  }
}

void FuzzClient::ReleaseOne() {
  const HeldObject* held = held_.Pick(random_);
  if (held == nullptr) return;
  // Copied before the call, since Released may erase the entry `held` points at.
  const QString path = held->path;
  const CallOutcome outcome = Call(kRoot, kFactory, QStringLiteral("Release"), {PathArg(path)});
  // A bus error, unlike a member answer, leaves the object counted.
  if (outcome.kind == CallOutcome::Kind::Member && outcome.status == 0) {
    held_.Released(path);
  } else if (outcome.kind == CallOutcome::Kind::Member) {
    // The server says we hold none: it let go of the object itself (say, an
    // Application that was released by its last holder); stop counting it.
    while (held_.Holds(path)) held_.Released(path);
  }
}

void FuzzClient::LeaveAndReturn() {
  // Counted as an outcome, so it also adds to the tally's calls.
  tally_.Count("left the bus holding everything");
  Disconnect();
  // Reconnects under a new name and takes a fresh Application, with held_ empty.
  if (Connect()) Attach();
}

}  // namespace fuzz
