/*
 * Holds one run's link to the engine and turns user text into remote objects. Connect opens and
 * caches the session bus connection. Application sits on Connect and attaches and caches the
 * Application object. Resolve uses Connect alone for a bus path, or Application for a property
 * path, which it then walks through getters and Item calls. Abandon drops both caches, so the next
 * call to any of them starts over. Error texts drop a prefix that the client library already
 * writes, so the cause is not said twice.
 */
#include "tools/vexoctl/bus_session.h"

#include <cmath>
#include <cstdlib>

#include "tools/vexoctl/library_names.h"
#include "tools/vexoctl/object_path.h"
#include "tools/vexoctl/suggest.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

using automation::Ref;
using automation::client::RemoteObject;
using automation::client::Reply;

// Takes the first reply value as a RemoteObject, or nullptr when the reply carries no values.
Ref<RemoteObject> ObjectOf(const Reply& reply) {
  if (reply.values.empty()) return nullptr;
  return automation::RefCast<RemoteObject>(reply.values[0].as<Ref<automation::IDispatch>>());
}

// A successful reply that still gave no object points at the Init hint. A failed one gives the
// status text, followed by the server's description when there is one.
std::string WhyNoObject(const automation::TypeLibrary& library, const Reply& reply) {
  // The Application makes its children at Init, and they go with the last client.
  if (reply.ok()) return "null object (the Application makes it at Init: keep 'vexoctl watch --init' running)";
  return StatusText(library, reply.status) + (reply.description.empty() ? "" : ": " + reply.description);
}

}  // namespace

automation::client::Connection* BusSession::Connect(std::string* error) {
  // Returns the cached connection, so the environment is read and the bus opened only once per
  // session.
  if (connection_) return connection_.get();
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Checks the variable before opening anything, so an unset or empty address gets its own message
  // instead of a connect failure.
  if (address == nullptr || *address == '\0') {
    *error = "no session bus: DBUS_SESSION_BUS_ADDRESS is not set (run vexoctl in a desktop session, "
             "or under dbus-run-session)";
    return nullptr;
  }
  std::string why;
  connection_ = automation::client::Connection::OpenSessionBus(library_, &why);
  if (!connection_) {
    // The client library's text repeats what this line says first.
    const std::string_view repeated = "The session bus cannot be reached: ";
    if (why.starts_with(repeated)) why.erase(0, repeated.size());
    *error = "cannot reach the session bus at DBUS_SESSION_BUS_ADDRESS=" + std::string(address) + " (" + why +
             "): is that bus running?";
    return nullptr;
  }
  if (callTimeoutSeconds_ > 0) {
    // Converts seconds to rounded milliseconds, so 2.5 becomes 2500. A timeout of 0 or less leaves
    // the transport's own timeout in place.
    connection_->transport()->SetCallTimeout(static_cast<int>(std::lround(callTimeoutSeconds_ * 1000)));
  }
  return connection_.get();
}

Ref<RemoteObject> BusSession::Application(std::string* error) {
  if (application_) return application_;
  automation::client::Connection* connection = Connect(error);
  if (connection == nullptr) return nullptr;
  std::string description;
  const automation::Status status = connection->AttachApplication(&application_, &description);
  // A success status with a null object also counts as failure. application_ is cleared so the
  // next call tries again instead of returning a bad cached value.
  if (automation::Failed(status) || !application_) {
    application_ = nullptr;
    // The client library's text repeats what this line says first.
    const std::string repeated = "The server " + std::string(library_.busName) + " cannot be reached: ";
    if (description.starts_with(repeated)) description.erase(0, repeated.size());
    *error = "cannot reach the engine " + std::string(library_.busName) + ": " +
             (description.empty() ? StatusText(library_, status) : description) +
             " (is VexoSrv registered with 'VexoSrv -RegServer', and does it start? its log says why not)";
    return nullptr;
  }
  return application_;
}

Ref<RemoteObject> BusSession::Resolve(const std::string& text, std::string* error, ResolveError* kind) {
  *kind = ResolveError::kFailed;
  // A leading "/" marks a bus path, which needs only the bus and not the Application. The object
  // counts as present only when the transport reports a non-empty interface name for it, and it is
  // made unowned.
  if (text.starts_with("/")) {
    automation::client::Connection* connection = Connect(error);
    if (connection == nullptr) return nullptr;
    const std::string interfaceName = connection->transport()->InterfaceOf(text);
    if (interfaceName.empty()) {
      *error = "no object of the engine at " + text;
      return nullptr;
    }
    *kind = ResolveError::kNone;
    return RemoteObject::Make(connection->transport(), text, interfaceName, /*owned=*/false);
  }
  auto steps = ParseObjectPath(text, error);
  if (!steps) {
    *kind = ResolveError::kUsage;
    return nullptr;
  }
  Ref<RemoteObject> object = Application(error);
  if (!object) return nullptr;
  std::string walked = "Application";
  for (const PathStep& step : *steps) {
    const automation::DispatchTable* table = object->table();
    const automation::DispatchMember* getter = table != nullptr ? table->Find("get_" + step.property) : nullptr;
    // A step needs a getter "get_<name>" with one argument of type Object. A getter of another
    // shape reports "is no object". A missing getter gets a suggestion, or, when there is none, a
    // pointer to the members command.
    if (getter == nullptr || getter->args.size() != 1 || getter->args[0].type != automation::TypeCode::Object) {
      const std::vector<std::string_view> names = table != nullptr ? ObjectPropertyNames(*table) : std::vector<std::string_view>{};
      *error = getter != nullptr ? walked + "." + step.property + " is no object"
                                 : walked + " has no object '" + step.property + "'" + DidYouMean(step.property, names);
      if (table != nullptr && getter == nullptr && DidYouMean(step.property, names).empty()) {
        *error += " (vexoctl members " + std::string(table->interfaceName) + " lists its members)";
      }
      *kind = ResolveError::kUsage;
      return nullptr;
    }
    Reply reply = object->Invoke(*getter, {});
    // walked grows before the check, so an error names the failing step, for example
    // "Application.Codecs: ...".
    walked += "." + step.property;
    Ref<RemoteObject> next = ObjectOf(reply);
    if (!reply.ok() || !next) {
      *error = walked + ": " + WhyNoObject(library_, reply);
      return nullptr;
    }
    object = next;
    // An index step calls Item on the object just fetched. "Codecs/0" walks
    // Application.Codecs.Item(0). Without an Item member the object is no collection, which is a
    // usage error.
    if (step.index) {
      const automation::DispatchMember* item = object->table() != nullptr ? object->table()->Find("Item") : nullptr;
      if (item == nullptr) {
        *error = walked + " is no collection: " + std::to_string(*step.index) + " picks nothing";
        *kind = ResolveError::kUsage;
        return nullptr;
      }
      reply = object->Invoke(*item, {automation::Variant(*step.index)});
      walked += ".Item(" + std::to_string(*step.index) + ")";
      next = ObjectOf(reply);
      if (!reply.ok() || !next) {
        *error = walked + ": " + (reply.ok() ? "null object" : WhyNoObject(library_, reply)) + " (items count from 0)";
        return nullptr;
      }
      object = next;
    }
  }
  *kind = ResolveError::kNone;
  return object;
}

void BusSession::Abandon() {
  // Tells the transport to abandon before dropping the cached Application and then the connection,
  // so nothing is released through the bus.
  if (connection_) connection_->transport()->Abandon();
  application_ = nullptr;
  connection_.reset();
}

}  // namespace vexoctl
