/*
 * Turns command-line words into Variants for one argument's type and turns Variants, members and
 * statuses back into text. ParseValue handles each type as follows. Text, object paths and
 * floating-point numbers are converted directly. Integer types take decimal or hex numbers, or a
 * name that FindEnumerator resolves. Every integer is then range-checked by the wire type's
 * toNative. FormatValue does the reverse and names enumeration values through EnumeratorName,
 * which prefers a real name over a range marker sharing the value.
 */
#include "tools/vexoctl/value_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "automation/client/remote_object.h"
#include "automation/wire/wire_types.h"
#include "tools/vexoctl/library_names.h"
#include "tools/vexoctl/suggest.h"

namespace vexoctl {

namespace {

using automation::ArgInfo;
using automation::Status;
using automation::TypeCode;
using automation::Variant;

// Enum counts as an integer type, so its values are parsed as numbers or enumerator names. Float
// and Double are handled before this test is reached.
bool IsInteger(TypeCode type) {
  return type == TypeCode::Short || type == TypeCode::Long || type == TypeCode::ULong ||
         type == TypeCode::Enum;
}

// A name of the enumeration `arg` holds; nullptr with *why otherwise. Names of other
// enumerations are refused: their values would mean something else here.
const automation::EnumEntry* FindEnumerator(const automation::TypeLibrary& library, std::string_view name,
                                            const ArgInfo& arg, std::string* why) {
  // An empty enumeration means the argument holds none, so a word that is not a number has nothing
  // else to be.
  const std::string_view enumeration = EnumerationOf(arg);
  const automation::EnumInfo* info = enumeration.empty() ? nullptr : library.FindEnum(enumeration);
  if (info == nullptr) {
    *why = "not a number";
    return nullptr;
  }
  if (const automation::EnumEntry* e = info->Find(name)) return e;
  // The names are gathered only after the exact lookup fails, to offer a suggestion.
  std::vector<std::string_view> names;
  for (const automation::EnumEntry& e : info->entries) names.push_back(e.name);
  *why = "neither a number nor a name of " + std::string(enumeration) + DidYouMean(name, names) +
         "; vexoctl enum " + std::string(enumeration) + " lists them";
  return nullptr;
}

// Range markers ("MinDockType") share values with the real names; print the real one.
bool IsRangeMarker(std::string_view name) {
  // "MinDockType" passes: it is longer than 3, starts with "Min" and has an uppercase 'D' next.
  // "Minute" fails on its lowercase 'u', and "Max" alone fails the length test.
  return name.size() > 3 && (name.starts_with("Min") || name.starts_with("Max")) &&
         std::isupper(static_cast<unsigned char>(name[3]));
}

}  // namespace

std::string_view EnumeratorName(const automation::TypeLibrary& library, std::string_view enumeration,
                                int32_t value) {
  if (enumeration.empty()) return {};
  const automation::EnumInfo* info = library.FindEnum(enumeration);
  if (info == nullptr) return {};
  std::string_view fallback;
  // Returns the first non-marker name with this value. If only markers match, it returns the first
  // marker, and "" when nothing matches.
  for (const automation::EnumEntry& e : info->entries) {
    if (e.value != value) continue;
    if (!IsRangeMarker(e.name)) return e.name;
    if (fallback.empty()) fallback = e.name;
  }
  return fallback;
}

namespace {

// Gives every parse failure the same status, with the reason left in *error.
Status Mismatch(std::string* error, std::string text) {
  *error = std::move(text);
  return automation::DISP_E_TYPEMISMATCH;
}

// "long", or "long enum=eSpkrConfigs" for a number that holds an enumeration.
std::string TypeWord(const ArgInfo& arg) {
  return std::string(arg.typeName) + (arg.holds.empty() ? "" : " enum=" + std::string(arg.holds));
}

}  // namespace

Status ParseValue(const automation::TypeLibrary& library, std::string_view text, const ArgInfo& arg,
                  Variant* out, std::string* error) {
  // Prefixes every error message, e.g. "'abc' for Index (long): not a number".
  const std::string what = "'" + std::string(text) + "' for " + std::string(arg.name) + " (" +
                           TypeWord(arg) + ")";
  switch (arg.type) {
    case TypeCode::String: *out = Variant(std::string(text)); return automation::S_OK;
    case TypeCode::Object:
      // "/" is accepted as null too; any other word starting with "/" is kept as a path string.
      if (text == "null" || text == "/") {
        *out = Variant::NullObject();
        return automation::S_OK;
      }
      if (!text.starts_with("/")) return Mismatch(error, what + ": give an object path or null");
      *out = Variant(std::string(text));
      return automation::S_OK;
    case TypeCode::Float:
    case TypeCode::Double: {
      // strtod needs a NUL-terminated string, which a string_view does not promise. errno is
      // cleared first so a stale ERANGE is not mistaken for overflow. "1.5x" is rejected because
      // end stops at 'x'.
      const std::string copy(text);
      char* end = nullptr;
      errno = 0;
      const double v = std::strtod(copy.c_str(), &end);
      if (copy.empty() || *end != '\0' || errno == ERANGE) return Mismatch(error, what + ": not a number");
      *out = Variant(v);
      return automation::S_OK;
    }
    case TypeCode::Void: return Mismatch(error, what + ": no value expected");
    default: break;
  }
  if (!IsInteger(arg.type)) return Mismatch(error, what);

  int64_t value = 0;
  bool hex = false;
  // Only a digit or '-' starts a number, so "+5" is looked up as an enumerator name. "-0x10"
  // fails: no "0x" prefix is seen, and from_chars stops at 'x'.
  if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
    std::string_view digits = text;
    int base = 10;
    // from_chars does not accept a "0x" prefix, so it is stripped here. A bare "0x" leaves digits
    // empty and is rejected below.
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
      digits.remove_prefix(2);
      base = 16;
      hex = true;
    }
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
      return Mismatch(error, what + ": not a number");
    }
  } else {
    std::string why;
    const automation::EnumEntry* e = FindEnumerator(library, text, arg, &why);
    if (e == nullptr) return Mismatch(error, what + ": " + why);
    value = e->value;
  }

  // A hex word may spell the full 32-bit pattern of a negative long.
  const bool signed32 = arg.type == TypeCode::Long || arg.type == TypeCode::Enum;
  // For example, 0xFFFFFFFF for a Long becomes -1. Decimal 4294967295 is not reinterpreted and
  // fails the range check, and neither are Short or ULong words.
  if (hex && signed32 && value >= 0 && value <= std::numeric_limits<uint32_t>::max()) {
    value = static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  // The type's own range, as every value crossing an interface is checked.
  if (automation::Failed(automation::wire::TypeOf(arg.type).toNative(Variant(static_cast<double>(value)), out))) {
    return Mismatch(error, what + ": out of range");
  }
  return automation::S_OK;
}

std::string FormatValue(const automation::TypeLibrary& library, const ArgInfo& arg, const Variant& value) {
  switch (arg.type) {
    case TypeCode::Object: {
      // A RemoteObject prints as its path and interface; any other object shows only its interface
      // in angle brackets.
      automation::Ref<automation::IDispatch> object = value.as<automation::Ref<automation::IDispatch>>();
      if (!object) return "null";
      auto* remote = dynamic_cast<automation::client::RemoteObject*>(object.get());
      if (remote == nullptr) return "<" + std::string(object->InterfaceName()) + ">";
      return remote->path() + " " + std::string(remote->InterfaceName());
    }
    case TypeCode::Enum: break;
    case TypeCode::Short:
    case TypeCode::Long:
    case TypeCode::ULong:
      // Plain integers print as they are. One that holds an enumeration falls through to the
      // naming below, as Enum always does.
      if (arg.holds.empty()) return value.ToString();
      break;
    case TypeCode::Float:
    case TypeCode::Double: {
      char buffer[64];
      // %g keeps six significant digits: 1234567.0 prints as "1.23457e+06".
      std::snprintf(buffer, sizeof buffer, "%g", value.as<double>());
      return buffer;
    }
    default: return value.ToString();
  }
  // A number that holds an enumeration's value, with its name when it has one.
  const auto v = static_cast<int64_t>(value.as<double>());
  // A value outside int32 skips the lookup and prints as the bare number.
  const std::string_view name =
      v >= INT32_MIN && v <= INT32_MAX ? EnumeratorName(library, EnumerationOf(arg), static_cast<int32_t>(v)) : "";
  return name.empty() ? std::to_string(v) : std::to_string(v) + " (" + std::string(name) + ")";
}

std::string FormatMember(const automation::DispatchMember& member) {
  std::vector<const ArgInfo*> shown;
  const ArgInfo* result = nullptr;
  for (const ArgInfo& arg : member.args) shown.push_back(&arg);
  // For get and put, the last argument is taken as the result. For a method, it is the result only
  // when it is an out argument named "result".
  if (member.kind != automation::MemberKind::Method || (!shown.empty() && shown.back()->out &&
                                                        shown.back()->name == "result")) {
    if (!shown.empty()) {
      result = shown.back();
      shown.pop_back();
    }
  }
  std::string line = member.kind == automation::MemberKind::Get   ? "get    "
                     : member.kind == automation::MemberKind::Put ? "put    "
                                                                  : "method ";
  line += member.name;
  // Methods always get parentheses; properties get them only when arguments remain, as in "get
  // PollingPeriod : long".
  if (member.kind == automation::MemberKind::Method || !shown.empty()) {
    line += "(";
    for (size_t i = 0; i < shown.size(); ++i) {
      if (i > 0) line += ", ";
      if (shown[i]->out) line += "out ";
      line += std::string(shown[i]->typeName) + " " + std::string(shown[i]->name);
      if (!shown[i]->holds.empty()) line += " enum=" + std::string(shown[i]->holds);
    }
    line += ")";
  }
  if (result != nullptr) {
    line += " : " + std::string(result->typeName);
    if (!result->holds.empty()) line += " enum=" + std::string(result->holds);
  }
  return line;
}

std::string StatusText(const automation::TypeLibrary& library, Status status) {
  // The library's own status names win over the generic StatusName.
  if (const automation::StatusEntry* entry = library.FindStatus(status)) return entry->name;
  return std::string(automation::StatusName(status));
}

}  // namespace vexoctl
