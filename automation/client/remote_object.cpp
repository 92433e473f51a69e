/*
 * Implements the client-side view of a server object. A call by wire name is looked up in the
 * interface's dispatch table, its in-arguments are counted and converted to wire form, and the
 * transport carries them. The out values are then converted back, and objects among them become
 * new RemoteObjects that share the same transport. Reference counting is local and atomic. When
 * the last reference goes, the destructor releases the server-side reference if the object owns
 * one. Each call leaves the thread's error information matching the reply's description.
 */
#include "automation/client/remote_object.h"

#include <utility>

#include "automation/dispatch_args.h"
#include "automation/error_info.h"
#include "automation/wire/wire_types.h"

namespace automation::client {

namespace {

bool IsUntypedObject(std::string_view typeName) {
  return typeName == "IDispatch" || typeName == "IUnknown";
}

// A zero value is filled in for each out argument, so callers can read values by declared position
// even after a failure; with no member, values stays empty.
Reply Failure(Status status, std::string description, const DispatchMember* member) {
  Reply reply;
  reply.status = status;
  reply.description = std::move(description);
  if (member != nullptr) {
    for (const ArgInfo& arg : member->args) {
      if (arg.out) reply.values.push_back(wire::ZeroValue(arg.type));
    }
  }
  return reply;
}

}  // namespace

Ref<RemoteObject> RemoteObject::Make(std::shared_ptr<Transport> transport, std::string path,
                                     std::string interfaceName, bool owned) {
  return Ref<RemoteObject>(
      new RemoteObject(std::move(transport), std::move(path), std::move(interfaceName), owned));
}

RemoteObject::RemoteObject(std::shared_ptr<Transport> transport, std::string path,
                           std::string interfaceName, bool owned)
    : transport_(std::move(transport)),
      path_(std::move(path)),
      interface_(std::move(interfaceName)),
      owned_(owned && path_ != "/") {
  // table_ stays nullptr when there is no transport or the library does not know the interface;
  // every call by name then fails with DISP_E_MEMBERNOTFOUND.
  if (transport_ != nullptr) table_ = transport_->library().FindTable(interface_);
}

RemoteObject::~RemoteObject() {
  if (owned_ && transport_ != nullptr) transport_->ReleaseObject(path_);
}

// Relaxed order is enough for an increment. Release uses acq_rel, so the writes of every other
// holder are visible before the object is deleted.
uint32_t RemoteObject::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t RemoteObject::Release() {
  const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

Reply RemoteObject::Get(std::string_view property, std::vector<Variant> index) {
  return Invoke("get_" + std::string(property), std::move(index));
}

Reply RemoteObject::Put(std::string_view property, Variant value, std::vector<Variant> index) {
  // The value is appended after the index arguments, giving put_<property>(index..., value).
  index.push_back(std::move(value));
  return Invoke("put_" + std::string(property), std::move(index));
}

Reply RemoteObject::Call(std::string_view method, std::vector<Variant> args) {
  return Invoke(method, std::move(args));
}

Reply RemoteObject::Invoke(std::string_view wireName, std::vector<Variant> in) {
  const DispatchMember* member = table_ != nullptr ? table_->Find(wireName) : nullptr;
  if (member == nullptr) {
    Reply reply = Failure(DISP_E_MEMBERNOTFOUND,
                          std::string(interface_) + " has no member " + std::string(wireName) + ".",
                          nullptr);
    SetErrorInfo(reply.description);
    return reply;
  }
  return Invoke(*member, std::move(in));
}

Reply RemoteObject::Invoke(const DispatchMember& member, std::vector<Variant> in) {
  std::vector<Variant> wire;
  size_t next = 0;
  Status local = S_OK;
  std::string localText;
  size_t expected = 0;
  for (const ArgInfo& arg : member.args) {
    if (!arg.out) ++expected;
  }
  if (in.size() != expected) {
    // Example: a member declared (a in, b in, c out) expects 2; passing 3 fails with
    // BadParamCount(2, 3) before anything is sent.
    local = dispatch::BadParamCount(expected, in.size());
    // The text BadParamCount set is moved into the reply, and then set again below as this call's
    // error information.
    localText = TakeErrorInfo();
  } else {
    for (const ArgInfo& arg : member.args) {
      if (arg.out) continue;
      Variant value;
      // next advances only over in-arguments, so in[0], in[1]... pair with the in-arguments in
      // declared order, skipping outs.
      local = ToWire(in[next++], arg.type, arg.name, &value);
      if (Failed(local)) {
        localText = TakeErrorInfo();
        break;
      }
      wire.push_back(std::move(value));
    }
  }
  if (Failed(local)) {
    Reply reply = Failure(local, std::move(localText), &member);
    SetErrorInfo(reply.description);
    return reply;
  }

  Reply reply = transport_->Invoke(path_, interface_, member, wire);
  std::vector<Variant> values;
  size_t index = 0;
  for (const ArgInfo& arg : member.args) {
    if (!arg.out) continue;
    // Out values pair with reply values by position. When the transport failed, or the reply is
    // short, the remaining outs become zero values of their type.
    if (index < reply.values.size() && !reply.transportFailed) {
      values.push_back(FromWire(transport_, arg, reply.values[index]));
    } else {
      values.push_back(wire::ZeroValue(arg.type));
    }
    ++index;
  }
  reply.values = std::move(values);
  // An empty description clears any error information left by an earlier call on this thread.
  if (reply.description.empty()) {
    ClearErrorInfo();
  } else {
    SetErrorInfo(reply.description);
  }
  return reply;
}

Status ToWire(const Variant& value, TypeCode type, std::string_view argName, Variant* out) {
  if (type == TypeCode::Object) {
    // An object of this client goes as its path; a path given as text goes as it is.
    Ref<IDispatch> object;
    // Only a RemoteObject passes here. A null object, or a value that is not an object such as a
    // path given as text, falls through to the generic conversion.
    if (value.kind() == VariantKind::Object && Succeeded(value.to(&object)) && object) {
      auto* remote = dynamic_cast<RemoteObject*>(object.get());
      if (remote == nullptr) {
        return Error(DISP_E_TYPEMISMATCH, "Argument '" + std::string(argName) +
                                              "' must be an object of the server.");
      }
      *out = Variant(remote->path());
      return S_OK;
    }
  }
  if (Failed(wire::TypeOf(type).toTravel(value, out))) return dispatch::Mismatch(argName, value);
  return S_OK;
}

Variant FromWire(const std::shared_ptr<Transport>& transport, const ArgInfo& arg,
                 const Variant& value) {
  if (arg.type == TypeCode::Object) {
    const std::string path = value.as<std::string>();
    // Both "" and "/" mean the null object.
    if (path.empty() || path == "/") return Variant::NullObject();
    std::string interfaceName(arg.typeName);
    if (IsUntypedObject(interfaceName)) {
      // When the server cannot tell the interface, the declared IDispatch or IUnknown name is
      // kept.
      std::string found = transport->InterfaceOf(path);
      if (!found.empty()) interfaceName = std::move(found);
    }
    // Make's default owned=true: the new object takes over the server reference that came with
    // this path, and releases it when it goes.
    return Variant(Ref<IDispatch>(RemoteObject::Make(transport, path, interfaceName)));
  }
  const wire::WireType& type = wire::TypeOf(arg.type);
  Variant native;
  // A value that does not convert becomes the type's zero value instead of failing the call.
  return Succeeded(type.toNative(value, &native)) ? native : type.zero();
}

}  // namespace automation::client
