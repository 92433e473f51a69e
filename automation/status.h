#pragma once

#include <cstdint>
#include <string_view>

#include "automation/status_type.h"
// The named constants (automation::S_OK, E_INVALIDARG, ..., kDriverBlockFailed) and
// their table are generated from typelib/automation.idl.
#include "automation/automation_status.h"

namespace automation {

// "E_INVALIDARG" for a known status, else "0x80001234". The text of an unknown
// status lives in a per-thread buffer and stays valid until the next call.
std::string_view StatusName(Status s);

}  // namespace automation
