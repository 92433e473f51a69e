// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "automation/dispatch_table.h"

namespace sample {

enum Shade : int32_t {
  shUnknown = -1,
  shDark = 0,
  shLight = 1,
  shPale = 1,
};

enum Flags : int32_t {
  flNone = 0,
  flHigh = 1073741824,
  flAll = -1,
  flMin = (-2147483647 - 1),
};

// Names for printing and parsing; aliases follow the name they share a value with.
namespace enum_entries {
inline constexpr std::array<automation::EnumEntry, 4> kShade{{
    {"shUnknown", -1},
    {"shDark", 0},
    {"shLight", 1},
    {"shPale", 1},
}};
inline constexpr std::array<automation::EnumEntry, 4> kFlags{{
    {"flNone", 0},
    {"flHigh", 1073741824},
    {"flAll", -1},
    {"flMin", (-2147483647 - 1)},
}};
}  // namespace enum_entries

inline constexpr std::array<automation::EnumInfo, 2> kEnums{{
    {"Shade", enum_entries::kShade},
    {"Flags", enum_entries::kFlags},
}};

constexpr std::string_view EnumName(Shade v) { return kEnums[0].NameOf(v); }
constexpr std::string_view EnumName(Flags v) { return kEnums[1].NameOf(v); }

constexpr const automation::EnumInfo* FindEnum(std::string_view name) {
  for (const automation::EnumInfo& e : kEnums) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace sample
