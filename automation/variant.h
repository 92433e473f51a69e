#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "automation/dispatch_object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace automation {

enum class VariantKind { Empty, Short, Long, ULong, Float, Double, String, Object };

// The value that crosses interfaces. A null object is an Object-kind value holding
// null, not an empty Variant.
class Variant {
 public:
  Variant() = default;
  Variant(int16_t v) : value_(v) {}
  Variant(int32_t v) : value_(v) {}
  Variant(uint32_t v) : value_(v) {}
  Variant(float v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(Ref<IDispatch> v) : value_(std::move(v)) {}

  static Variant NullObject() { return Variant(Ref<IDispatch>()); }

  VariantKind kind() const { return static_cast<VariantKind>(value_.index()); }
  bool empty() const { return kind() == VariantKind::Empty; }

  // Converts to T: between numeric kinds when the value fits (an integer target takes
  // only whole numbers in its range), strings and objects only from their own kind.
  // Returns DISP_E_TYPEMISMATCH and leaves *out alone otherwise. T is one of int16_t,
  // int32_t, uint32_t, float, double, std::string, Ref<IDispatch>.
  template <class T>
  Status to(T* out) const;

  // The converted value, or T's zero value when it does not convert.
  template <class T>
  T as() const {
    T v{};
    return Succeeded(to(&v)) ? v : T{};
  }

  // For printing and logs: numbers in decimal, strings as they are, objects as
  // "<IJack>" or "<null>", empty as "".
  std::string ToString() const;

  friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

 private:
  std::variant<std::monostate, int16_t, int32_t, uint32_t, float, double, std::string,
               Ref<IDispatch>>
      value_;
};

template <> Status Variant::to<int16_t>(int16_t* out) const;
template <> Status Variant::to<int32_t>(int32_t* out) const;
template <> Status Variant::to<uint32_t>(uint32_t* out) const;
template <> Status Variant::to<float>(float* out) const;
template <> Status Variant::to<double>(double* out) const;
template <> Status Variant::to<std::string>(std::string* out) const;
template <> Status Variant::to<Ref<IDispatch>>(Ref<IDispatch>* out) const;

const char* VariantKindName(VariantKind kind);

}  // namespace automation
