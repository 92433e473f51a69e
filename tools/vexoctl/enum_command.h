#pragma once

#include <string>
#include <vector>

#include "automation/type_library.h"
#include "tools/vexoctl/reply_output.h"

namespace vexoctl {

// `vexoctl enum [NAME]`: the names and values of one enumeration of `library`, or
// with no NAME the enumerations' names. Needs no bus.
int EnumCommand(const Output& output, const automation::TypeLibrary& library, const std::vector<std::string>& words);

}  // namespace vexoctl
