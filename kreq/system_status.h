// Statuses built from a platform error code, as the library's members return them.
#pragma once

#include <cstdint>

#include "automation/status.h"

namespace kreq {

// The failure status of facility "Win32" with `code` in its low 16 bits; E_FAIL
// when `code` is 0 (no failure recorded).
inline automation::Status SystemErrorStatus(uint32_t code) {
  if (code == 0) return automation::E_FAIL;
  return automation::Status(static_cast<int32_t>(0x80070000u | (code & 0xFFFFu)));
}

// The platform's "not found" (a key or value that is not stored).
inline constexpr uint32_t kErrorFileNotFound = 2;

}  // namespace kreq
