// generated from tools/typelibgen/sample/Sample.idl by tools/typelibgen; do not edit
#pragma once

#include <array>
#include <cstdint>

#include "automation/status_entry.h"
#include "automation/status_type.h"

namespace sample {

inline constexpr automation::Status kBlockFailed = 1627;
inline constexpr automation::Status E_SAMPLEBUSY = static_cast<int32_t>(0x80041000u);

inline constexpr std::array<automation::StatusEntry, 2> kStatusTable{{
    {"kBlockFailed", kBlockFailed, "The block failed."},
    {"E_SAMPLEBUSY", E_SAMPLEBUSY, ""},
}};

// The first entry with `value`, or nullptr.
constexpr const automation::StatusEntry* FindStatus(int32_t value) {
  for (const automation::StatusEntry& s : kStatusTable) {
    if (s.value == value) return &s;
  }
  return nullptr;
}

}  // namespace sample
