#pragma once

#include <cstdint>
#include <string_view>

// The named constants (automation::S_OK, E_INVALIDARG, ..., kDriverBlockFailed) and
// their table are generated from typelib/automation.idl.
#include "automation/automation_status.h"

namespace automation {

// Every member of every interface returns one of these: 0 success, 1 "success, but
// not everything", positive 1627 for a failed driver block, negative for failures.
using Status = int32_t;

constexpr bool Succeeded(Status s) { return s >= 0; }
constexpr bool Failed(Status s) { return s < 0; }

// "E_INVALIDARG" for a known status, else "0x80001234". The text of an unknown
// status lives in a per-thread buffer and stays valid until the next call.
std::string_view StatusName(Status s);

}  // namespace automation
