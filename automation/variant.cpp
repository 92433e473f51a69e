/*
 * Conversions out of a Variant, and its printing. Every numeric target goes through NumberOf,
 * which flattens the five numeric kinds into one Number. Any numeric kind can therefore reach any
 * numeric target when the value fits. Strings and objects convert only from their own kind. Each
 * failure returns DISP_E_TYPEMISMATCH before *out is written.
 */
#include "automation/variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace automation {

namespace {

// A numeric value seen either as an exact integer or as a floating value.
struct Number {
  // Selects which of the next two fields holds the value; the other is 0.
  bool isInteger;
  int64_t integer;
  double floating;
};

template <class V>
std::optional<Number> NumberOf(const V& value) {
  // uint32_t fits in int64_t, so all three integer kinds are held exactly. Empty, string and
  // object values give nullopt.
  if (auto* p = std::get_if<int16_t>(&value)) return Number{true, *p, 0};
  if (auto* p = std::get_if<int32_t>(&value)) return Number{true, *p, 0};
  if (auto* p = std::get_if<uint32_t>(&value)) return Number{true, *p, 0};
  if (auto* p = std::get_if<float>(&value)) return Number{false, 0, *p};
  if (auto* p = std::get_if<double>(&value)) return Number{false, 0, *p};
  return std::nullopt;
}

template <class T>
Status ToInteger(const std::optional<Number>& n, T* out) {
  if (!n) return DISP_E_TYPEMISMATCH;
  int64_t v = 0;
  if (n->isInteger) {
    v = n->integer;
  } else {
    // A whole number in range converts; 2.5 or NaN does not.
    const double d = n->floating;
    // NaN and infinities fail isfinite. trunc rejects fractions, because 2.5 truncates to 2.0.
    if (!std::isfinite(d) || std::trunc(d) != d) return DISP_E_TYPEMISMATCH;
    // This range check runs on the double before the int64_t cast, so 1e30 is refused rather than
    // cast out of int64_t's range, which would be undefined.
    if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d > static_cast<double>(std::numeric_limits<T>::max())) {
      return DISP_E_TYPEMISMATCH;
    }
    v = static_cast<int64_t>(d);
  }
  // Integer sources are checked here: -1 into uint32_t or 40000 into int16_t is refused.
  if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      v > static_cast<int64_t>(std::numeric_limits<T>::max())) {
    return DISP_E_TYPEMISMATCH;
  }
  *out = static_cast<T>(v);
  return S_OK;
}

template <class F>
std::string Shortest(F v) {
  char buffer[64];
  // Without a format, to_chars writes the shortest text that reads back to the same value, so 0.1f
  // prints "0.1".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

}  // namespace

template <>
Status Variant::to<int16_t>(int16_t* out) const {
  return ToInteger(NumberOf(value_), out);
}

template <>
Status Variant::to<int32_t>(int32_t* out) const {
  return ToInteger(NumberOf(value_), out);
}

template <>
Status Variant::to<uint32_t>(uint32_t* out) const {
  return ToInteger(NumberOf(value_), out);
}

template <>
Status Variant::to<double>(double* out) const {
  auto n = NumberOf(value_);
  if (!n) return DISP_E_TYPEMISMATCH;
  *out = n->isInteger ? static_cast<double>(n->integer) : n->floating;
  return S_OK;
}

template <>
Status Variant::to<float>(float* out) const {
  auto n = NumberOf(value_);
  if (!n) return DISP_E_TYPEMISMATCH;
  if (n->isInteger) {
    *out = static_cast<float>(n->integer);
    return S_OK;
  }
  const double d = n->floating;
  // Only finite values beyond float's range are refused, so 1e39 fails while infinities and NaN
  // pass through.
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    return DISP_E_TYPEMISMATCH;
  }
  *out = static_cast<float>(d);
  return S_OK;
}

template <>
Status Variant::to<std::string>(std::string* out) const {
  auto* p = std::get_if<std::string>(&value_);
  // Numbers are not turned into text here; ToString does that.
  if (p == nullptr) return DISP_E_TYPEMISMATCH;
  *out = *p;
  return S_OK;
}

template <>
Status Variant::to<Ref<IDispatch>>(Ref<IDispatch>* out) const {
  auto* p = std::get_if<Ref<IDispatch>>(&value_);
  if (p == nullptr) return DISP_E_TYPEMISMATCH;
  *out = *p;
  return S_OK;
}

std::string Variant::ToString() const {
  struct Printer {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Ref<IDispatch>& o) const {
      // A null reference prints "<null>" without calling InterfaceName.
      return o ? "<" + std::string(o->InterfaceName()) + ">" : "<null>";
    }
    std::string operator()(float v) const { return Shortest(v); }
    std::string operator()(double v) const { return Shortest(v); }
    std::string operator()(int16_t v) const { return std::to_string(v); }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(uint32_t v) const { return std::to_string(v); }
  };
  // visit needs an overload for every alternative of value_, so adding a kind without a Printer
  // case does not compile.
  return std::visit(Printer{}, value_);
}

const char* VariantKindName(VariantKind kind) {
  switch (kind) {
    case VariantKind::Empty: return "empty";
    case VariantKind::Short: return "short";
    case VariantKind::Long: return "long";
    case VariantKind::ULong: return "ulong";
    case VariantKind::Float: return "float";
    case VariantKind::Double: return "double";
    case VariantKind::String: return "string";
    case VariantKind::Object: return "object";
  }
  // Reached only for a value outside the enumerators, such as one cast from an out-of-range
  // integer.
  return "?";
}

}  // namespace automation
