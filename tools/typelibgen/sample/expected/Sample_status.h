// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include <array>
#include <cstdint>

namespace sample {

struct StatusEntry {
  const char* name;
  int32_t value;
  const char* text;
};

inline constexpr std::array<StatusEntry, 3> kStatusTable{{
    {"S_OK", 0, ""},
    {"E_INVALIDARG", static_cast<int32_t>(0x80070057u), "The parameter is incorrect."},
    {"kBlockFailed", 1627, ""},
}};

// The first entry with `value`, or nullptr.
constexpr const StatusEntry* FindStatus(int32_t value) {
  for (const StatusEntry& s : kStatusTable) {
    if (s.value == value) return &s;
  }
  return nullptr;
}

}  // namespace sample
