/*
 * Opens a transport to a library's bus and makes class-factory calls through it at the library's
 * root path, using the factory's dispatch table. FactoryCall turns the reply's out value into an
 * object typed with the class's interface name. Attach first tries to reach a running object and
 * creates one only when the server answers without one; AttachApplication picks the library's
 * singleton class.
 */
#include "automation/client/connection.h"

#include <utility>

#include "automation/automation_dispatch.h"
#include "automation/automation_interfaces.h"
#include "automation/client/dbus_transport.h"
#include "automation/wire/wire_types.h"

namespace automation::client {

Connection::Connection(std::shared_ptr<Transport> transport) : transport_(std::move(transport)) {}

std::unique_ptr<Connection> Connection::OpenSessionBus(const TypeLibrary& library, std::string* error,
                                                       bool separate) {
  std::shared_ptr<Transport> transport = DbusTransport::OpenSessionBus(library, separate, error);
  if (transport == nullptr) return nullptr;
  return std::make_unique<Connection>(std::move(transport));
}

std::unique_ptr<Connection> Connection::OpenAddress(const TypeLibrary& library,
                                                    const std::string& address, std::string* error) {
  std::shared_ptr<Transport> transport = DbusTransport::OpenAddress(library, address, error);
  if (transport == nullptr) return nullptr;
  return std::make_unique<Connection>(std::move(transport));
}

Reply Connection::FactoryCall(std::string_view method, Variant argument,
                              std::string_view interfaceName) {
  // The factory table and its members are looked up by name in the generated dispatch tables.
  const DispatchTable& factory = *FindDispatchTable(ClassFactory::kInterfaceName);
  const DispatchMember& member = *factory.Find(method);
  Reply reply = transport_->Invoke(std::string(transport_->library().rootPath), factory.interfaceName,
                                   member, {std::move(argument)});
  for (const ArgInfo& arg : member.args) {
    if (!arg.out) continue;
    ArgInfo typed = arg;
    // The declared out type is replaced by the class's own interface, so the returned object is
    // built for that interface. AddRef passes no name and keeps the declared type.
    if (!interfaceName.empty()) typed.typeName = interfaceName;
    // With no reply values or a transport failure, the result is the zero value of the out type,
    // so values[0] is always present for the caller.
    reply.values = {reply.values.empty() || reply.transportFailed
                        ? wire::ZeroValue(arg.type)
                        : FromWire(transport_, typed, reply.values[0])};
  }
  return reply;
}

Reply Connection::CreateInstance(std::string_view progid) {
  const ClassInfo* info = transport_->library().FindClass(progid);
  return FactoryCall("CreateInstance", std::string(progid),
                     info != nullptr ? info->interfaceName : std::string_view());
}

Reply Connection::GetActiveObject(std::string_view progid) {
  const ClassInfo* info = transport_->library().FindClass(progid);
  return FactoryCall("GetActiveObject", std::string(progid),
                     info != nullptr ? info->interfaceName : std::string_view());
}

Reply Connection::AddRef(const RemoteObject& object) {
  return FactoryCall("AddRef", object.path(), {});
}

Status Connection::Attach(std::string_view progid, Ref<RemoteObject>* out,
                          std::string* description) {
  *out = nullptr;
  Reply reply = GetActiveObject(progid);
  // Only a server that answered, but with a failing status, leads to a create. A bus failure is
  // reported at once, without a second call.
  if (!reply.transportFailed && reply.status != S_OK) reply = CreateInstance(progid);
  if (reply.transportFailed) {
    if (description != nullptr) {
      *description = "The server " + std::string(transport_->library().busName) +
                     " cannot be reached: " + reply.description;
    }
    return reply.status;
  }
  if (description != nullptr) *description = reply.description;
  if (reply.status != S_OK) return reply.status;
  Ref<IDispatch> object;
  // A value that is no object leaves `object` null, which is refused below.
  if (!reply.values.empty()) (void)reply.values[0].to(&object);
  *out = RefCast<RemoteObject>(object);
  // An answer with S_OK but no usable object is reported as E_UNEXPECTED.
  if (!*out) {
    if (description != nullptr) *description = "The server handed out no object.";
    return E_UNEXPECTED;
  }
  return S_OK;
}

Status Connection::AttachApplication(Ref<RemoteObject>* out, std::string* description) {
  const ClassInfo* application = transport_->library().SingletonClass();
  if (application == nullptr) {
    *out = nullptr;
    if (description != nullptr) {
      *description = "The library " + std::string(transport_->library().name) + " has no shared object.";
    }
    // REGDB_E_CLASSNOTREG is returned when the library marks no class as singleton, before any bus
    // traffic.
    return REGDB_E_CLASSNOTREG;
  }
  return Attach(application->progid, out, description);
}

void Connection::CloseBus() { DbusTransport::CloseBus(); }

bool Connection::ProcessEvents(int timeoutMs, const std::function<bool()>& done) {
  return transport_->ProcessEvents(timeoutMs, done);
}

}  // namespace automation::client
