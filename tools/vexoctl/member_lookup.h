#pragma once

#include <string>
#include <string_view>

#include "automation/dispatch_table.h"

namespace vexoctl {

// The member of `table` that `vexoctl get|put|call` names; nullptr with *error
// otherwise: "read-only" for a put of a property without one, "is a method" or "is a
// property" for the wrong command, a suggestion for a name close to a real one.
const automation::DispatchMember* FindMember(const automation::DispatchTable& table, automation::MemberKind kind,
                                             std::string_view name, std::string* error);

}  // namespace vexoctl
