#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch_table.h"
#include "automation/type_library.h"
#include "automation/variant.h"

namespace vexoctl {

// The member of `table` that `vexoctl get|put|call` names; nullptr with *error
// otherwise: "read-only" for a put of a property without one, "is a method" or "is a
// property" for the wrong command, a suggestion for a name close to a real one.
const automation::DispatchMember* FindMember(const automation::DispatchTable& table, automation::MemberKind kind,
                                             std::string_view name, std::string* error);

// The in-argument values of `member`, read from `words` in declared order; false
// with *error (a usage error: a wrong count or a value that does not fit).
bool ReadArguments(const automation::TypeLibrary& library, const automation::DispatchMember& member,
                   const std::vector<std::string>& words, std::vector<automation::Variant>* values,
                   std::string* error);

}  // namespace vexoctl
