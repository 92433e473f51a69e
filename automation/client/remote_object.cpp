#include "automation/client/remote_object.h"

#include <utility>

#include "automation/dispatch_args.h"
#include "automation/error_info.h"

namespace automation::client {

namespace {

bool IsUntypedObject(std::string_view typeName) {
  return typeName == "IDispatch" || typeName == "IUnknown";
}

Reply Failure(Status status, std::string description, const DispatchMember* member) {
  Reply reply;
  reply.status = status;
  reply.description = std::move(description);
  if (member != nullptr) {
    for (const ArgInfo& arg : member->args) {
      if (arg.out) reply.values.push_back(ZeroValue(arg.type));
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
  if (transport_ != nullptr && transport_->library().findTable != nullptr) {
    table_ = transport_->library().findTable(interface_);
  }
}

RemoteObject::~RemoteObject() {
  if (owned_ && transport_ != nullptr) transport_->ReleaseObject(path_);
}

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
    local = dispatch::BadParamCount(expected, in.size());
    localText = TakeErrorInfo();
  } else {
    for (const ArgInfo& arg : member.args) {
      if (arg.out) continue;
      Variant value;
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
    if (index < reply.values.size() && !reply.transportFailed) {
      values.push_back(FromWire(transport_, arg, reply.values[index]));
    } else {
      values.push_back(ZeroValue(arg.type));
    }
    ++index;
  }
  reply.values = std::move(values);
  if (reply.description.empty()) {
    ClearErrorInfo();
  } else {
    SetErrorInfo(reply.description);
  }
  return reply;
}

Status ToWire(const Variant& value, TypeCode type, std::string_view argName, Variant* out) {
  auto convert = [&](auto zero) -> Status {
    using T = decltype(zero);
    T v{};
    if (Failed(value.to(&v))) return dispatch::Mismatch(argName, value);
    *out = Variant(v);
    return S_OK;
  };
  switch (type) {
    case TypeCode::Short: return convert(int16_t{});
    case TypeCode::Long:
    case TypeCode::Enum: return convert(int32_t{});
    case TypeCode::ULong: return convert(uint32_t{});
    case TypeCode::Float:
    case TypeCode::Double: return convert(double{});
    case TypeCode::String: return convert(std::string{});
    case TypeCode::Object: {
      if (value.kind() == VariantKind::String) {
        // A client may name an object by its path.
        const std::string path = value.as<std::string>();
        if (path.empty() || path[0] != '/') return dispatch::Mismatch(argName, value);
        *out = Variant(path);
        return S_OK;
      }
      Ref<IDispatch> object;
      if (Failed(value.to(&object))) return dispatch::Mismatch(argName, value);
      if (!object) {
        *out = Variant(std::string("/"));
        return S_OK;
      }
      auto* remote = dynamic_cast<RemoteObject*>(object.get());
      if (remote == nullptr) {
        return Error(DISP_E_TYPEMISMATCH, "Argument '" + std::string(argName) +
                                              "' must be an object of the server.");
      }
      *out = Variant(remote->path());
      return S_OK;
    }
    case TypeCode::Void: break;
  }
  return dispatch::Mismatch(argName, value);
}

Variant FromWire(const std::shared_ptr<Transport>& transport, const ArgInfo& arg,
                 const Variant& value) {
  switch (arg.type) {
    case TypeCode::Object: {
      const std::string path = value.as<std::string>();
      if (path.empty() || path == "/") return Variant::NullObject();
      std::string interfaceName(arg.typeName);
      if (IsUntypedObject(interfaceName)) {
        std::string found = transport->InterfaceOf(path);
        if (!found.empty()) interfaceName = std::move(found);
      }
      return Variant(Ref<IDispatch>(RemoteObject::Make(transport, path, interfaceName)));
    }
    case TypeCode::Float: return Variant(value.as<float>());
    case TypeCode::Short: return Variant(value.as<int16_t>());
    case TypeCode::Long:
    case TypeCode::Enum: return Variant(value.as<int32_t>());
    case TypeCode::ULong: return Variant(value.as<uint32_t>());
    case TypeCode::Double: return Variant(value.as<double>());
    case TypeCode::String: return Variant(value.as<std::string>());
    case TypeCode::Void: break;
  }
  return value;
}

}  // namespace automation::client
