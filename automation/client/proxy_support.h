#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "automation/client/remote_object.h"
#include "automation/error_info.h"
#include "automation/ref.h"
#include "automation/variant.h"

// What the generated typed proxies are built on: a call by wire name and the
// conversion of out values into native types and proxies.
namespace automation::client::proxy_support {

// Calls `wireName` on `object`; a missing object gives E_POINTER. The server's
// description is left in the thread's error information (TakeErrorInfo).
inline Status Call(const Ref<RemoteObject>& object, std::string_view wireName,
                   std::vector<Variant> in, std::vector<Variant>* out) {
  if (!object || object->IsNull()) {
    return Error(E_POINTER, "The proxy holds no object.");
  }
  Reply reply = object->Invoke(wireName, std::move(in));
  *out = std::move(reply.values);
  return reply.status;
}

// Numbers, strings and enumerations.
template <class T>
void Take(const Variant& value, T* out) {
  if constexpr (std::is_enum_v<T>) {
    *out = static_cast<T>(value.as<int32_t>());
  } else {
    *out = value.as<T>();
  }
}

// An untyped object.
inline void Take(const Variant& value, Ref<RemoteObject>* out) {
  *out = RefCast<RemoteObject>(value.as<Ref<IDispatch>>());
}

// A typed proxy (any class built from a Ref<RemoteObject>).
template <class Proxy>
  requires std::is_constructible_v<Proxy, Ref<RemoteObject>>
void Take(const Variant& value, Proxy* out) {
  *out = Proxy(RefCast<RemoteObject>(value.as<Ref<IDispatch>>()));
}

// In-arguments: a proxy or RemoteObject goes as its object.
inline Variant Give(const Ref<RemoteObject>& object) { return Variant(Ref<IDispatch>(object)); }

template <class Proxy>
  requires requires(const Proxy& p) { p.object(); }
Variant Give(const Proxy& proxy) {
  return Variant(Ref<IDispatch>(proxy.object()));
}

template <class T>
  requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
Variant Give(T value) {
  if constexpr (std::is_enum_v<T>) {
    return Variant(static_cast<int32_t>(value));
  } else {
    return Variant(value);
  }
}

inline Variant Give(const std::string& value) { return Variant(value); }

}  // namespace automation::client::proxy_support
