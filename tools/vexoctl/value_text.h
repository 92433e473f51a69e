#pragma once

#include <string>
#include <string_view>

#include "automation/dispatch_table.h"
#include "automation/status.h"
#include "automation/type_library.h"
#include "automation/variant.h"

namespace vexoctl {

// Reads a command-line word as a value of `arg`'s type: decimal or 0x-hex numbers in
// the type's range, the names of the enumeration the argument holds (its type, or
// the one `enum=` names: `kSpkrCfgQuad` for SpeakerConfig) and of no other, text as
// it is, objects as their bus path or "null". DISP_E_TYPEMISMATCH with *error saying
// why otherwise.
automation::Status ParseValue(const automation::TypeLibrary& library, std::string_view text,
                              const automation::ArgInfo& arg, automation::Variant* out,
                              std::string* error);

// The name of `value` in `enumeration` (a real name rather than a range marker that
// shares the value), or "" when it has none.
std::string_view EnumeratorName(const automation::TypeLibrary& library, std::string_view enumeration,
                                int32_t value);

// One value for printing: numbers in decimal, enumerations of `library` as
// "1 (kDriverTerminated)", objects as "<path> <interface>" or "null", text as it is.
std::string FormatValue(const automation::TypeLibrary& library, const automation::ArgInfo& arg,
                        const automation::Variant& value);

// A member as one line: "get PollingPeriod : long", "put SpkrSetupIDs(long Index) : long",
// "method LogEvent(LogID id, long arg1, ...)".
std::string FormatMember(const automation::DispatchMember& member);

// "E_INVALIDARG", "kDriverBlockFailed", "S_FALSE" (the statuses of `library` and of
// what it imports) or "0x80001234".
std::string StatusText(const automation::TypeLibrary& library, automation::Status status);

}  // namespace vexoctl
