#pragma once

#include <string>
#include <vector>

#include "automation/type_library.h"

namespace vexoctl {

// The hidden command the bash completion calls: `vexoctl __complete WORD...` with the
// words typed after "vexoctl", the last one being completed (possibly "").
constexpr const char* kCompleteCommand = "__complete";

// What may stand in the place of the last word: commands, options, object paths,
// member names, enumerator names for a member that holds an enumeration,
// enumeration, interface and class names. Taken from the type library alone, so it
// needs no bus and starts no engine. A path candidate ending in '/' continues.
std::vector<std::string> Complete(const automation::TypeLibrary& library, const std::vector<std::string>& words);

}  // namespace vexoctl
