#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "automation/dispatch_object.h"
#include "automation/error_info.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/variant.h"

// Helpers the generated invokers use to turn Variants into native arguments and
// native out values back into Variants.
namespace automation::dispatch {

inline Status BadParamCount(size_t expected, size_t got) {
  return Error(DISP_E_BADPARAMCOUNT, "Expected " + std::to_string(expected) +
                                         " argument(s), got " + std::to_string(got) + ".");
}

inline Status Mismatch(std::string_view argName, const Variant& v) {
  return Error(DISP_E_TYPEMISMATCH, "Argument '" + std::string(argName) + "' cannot take a " +
                                        VariantKindName(v.kind()) + " value.");
}

// Numbers, strings and enumerations (carried as their 32-bit value).
template <class T>
Status Decode(const Variant& v, T* out, std::string_view argName) {
  if constexpr (std::is_enum_v<T>) {
    int32_t raw = 0;
    if (Failed(v.to(&raw))) return Mismatch(argName, v);
    *out = static_cast<T>(raw);
  } else {
    if (Failed(v.to(out))) return Mismatch(argName, v);
  }
  return S_OK;
}

// Objects arrive as Ref<IDispatch> and must implement the member's interface; a null
// object stays null (the member decides whether it accepts one).
template <class I>
Status Decode(const Variant& v, I** out, std::string_view argName) {
  Ref<IDispatch> object;
  if (Failed(v.to(&object))) return Mismatch(argName, v);
  if (!object) {
    *out = nullptr;
    return S_OK;
  }
  I* typed = dynamic_cast<I*>(object.get());
  if (typed == nullptr) {
    return Error(DISP_E_TYPEMISMATCH, "Argument '" + std::string(argName) + "' must be an " +
                                          std::string(I::kInterfaceName) + ", not an " +
                                          std::string(object->InterfaceName()) + ".");
  }
  *out = typed;
  return S_OK;
}

template <class T>
Variant Encode(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return Variant(static_cast<int32_t>(value));
  } else {
    return Variant(value);
  }
}

template <class I>
Variant Encode(const Ref<I>& value) {
  return Variant(Ref<IDispatch>(static_cast<IDispatch*>(value.get())));
}

}  // namespace automation::dispatch
