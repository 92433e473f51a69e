#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch_table.h"
#include "automation/type_library.h"
#include "automation/variant.h"
#include "tools/vexoctl/cli_options.h"

namespace vexoctl {

// A moment as local ISO 8601 time to the millisecond: "2026-12-13T09:41:07.250+01:00".
std::string Timestamp(std::chrono::system_clock::time_point when);

// One event as watch prints it, a line without its end: in text
// "<time> JackChange CodecIndex=0 JackIndex=4 NewDev=3 (jsHeadphones)", as JSON
// {"time": ..., "event": "JackChange", "args": {...}, "names": {"NewDev": "jsHeadphones"}},
// with --value the time, the event's name and the values alone. `event` may be nullptr (an event the
// library does not describe): its values are printed as they came.
std::string EventLine(const automation::TypeLibrary& library, OutputMode mode, const std::string& time,
                      const automation::DispatchMember* event, std::string_view name,
                      const std::vector<automation::Variant>& values);

}  // namespace vexoctl
