#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "automation/dispatch_object.h"
#include "automation/status.h"
#include "automation/variant.h"

namespace automation {

// The shapes of the tables the type-library generator writes: every member of every
// interface with its dispatch id, slot, argument types and an invoker that calls it
// with Variant arguments. The D-Bus edge, the command-line client and tests use them.

// How each type is held in process and carried on the bus: automation/wire/wire_types.h.
enum class TypeCode { Void, Short, Long, ULong, Float, Double, String, Enum, Object };

struct ArgInfo {
  std::string_view name;
  TypeCode type;
  std::string_view typeName;  // "long", "JackSense", "ICodec", ...
  bool out;
  // The enumeration a plain integer holds (`enum=` in the idl), or "": clients read
  // and print that enumeration's names for it.
  std::string_view holds{};
};

enum class MemberKind { Get, Put, Method };

struct DispatchMember {
  std::string_view name;      // "Color"
  std::string_view wireName;  // "get_Color" / "put_Color" / "Init"
  int32_t dispid;
  int slot;
  MemberKind kind;
  std::span<const ArgInfo> args;  // declared order; a get's result is its last, out, arg
  // Decodes `in` (in-arguments in declared order, converted from Variant), calls the
  // member, fills `out` with the out values in declared order. Wrong count or a value
  // that does not convert gives DISP_E_BADPARAMCOUNT / DISP_E_TYPEMISMATCH. `out` is
  // always filled with one value per out argument; they are zero values whenever the
  // status is a failure.
  Status (*invoke)(IDispatch* self, std::span<const Variant> in, std::vector<Variant>& out);
};

struct DispatchTable {
  std::string_view interfaceName;
  std::span<const DispatchMember> members;  // slot order

  const DispatchMember* Find(std::string_view wireName) const;
};

// One creatable class of a library.
struct ClassInfo {
  std::string_view name;             // "Application"
  std::string_view progid;           // "VexoSrv.Application"
  std::string_view versionedProgid;  // "VexoSrv.Application.1"
  std::string_view interfaceName;    // "IApplication"
  std::string_view sourceInterface;  // events interface it fires, or ""
  bool singleton;
};

// One enumeration of a library, for printing and parsing values by name.
struct EnumEntry {
  std::string_view name;
  int32_t value;
};
struct EnumInfo {
  std::string_view name;
  std::span<const EnumEntry> entries;  // declared order, aliases included

  // The first name declared with `value`, or "" when none.
  constexpr std::string_view NameOf(int32_t value) const {
    for (const EnumEntry& e : entries) {
      if (e.value == value) return e.name;
    }
    return {};
  }
  constexpr const EnumEntry* Find(std::string_view entryName) const {
    for (const EnumEntry& e : entries) {
      if (e.name == entryName) return &e;
    }
    return nullptr;
  }
};

}  // namespace automation
