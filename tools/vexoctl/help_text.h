#pragma once

namespace vexoctl {

// --help: usage, commands, options, objects, values and exit codes (the manual page
// is made from it).
extern const char* const kHelpText;

// One line for usage errors to end with.
constexpr const char* kTryHelp = "Try 'vexoctl --help' for more information.";

}  // namespace vexoctl
