#pragma once

#include <string_view>
#include <vector>

#include "automation/dispatch_table.h"
#include "automation/type_library.h"

namespace vexoctl {

// What a library declares, its own first and then its imports', for listings,
// suggestions and completion.
std::vector<const automation::EnumInfo*> AllEnums(const automation::TypeLibrary& library);
std::vector<const automation::DispatchTable*> AllTables(const automation::TypeLibrary& library);

// The names of a table's members of one kind ("PollingPeriod" for get_PollingPeriod).
std::vector<std::string_view> MemberNames(const automation::DispatchTable& table, automation::MemberKind kind);

// The properties of `table` that lead to another object without an index: the first
// words of an object path ("Codecs", "EventLog").
std::vector<std::string_view> ObjectPropertyNames(const automation::DispatchTable& table);

// The enumeration a value of `arg` holds (its own type, or the one `enum=` names), or "".
std::string_view EnumerationOf(const automation::ArgInfo& arg);

}  // namespace vexoctl
