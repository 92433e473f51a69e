#pragma once

namespace vexoctl {

// Exit codes of the command-line client, as --help documents them.
constexpr int kExitOk = 0;          // done, S_FALSE included
constexpr int kExitFailed = 1;      // a failure status, or no bus or server
constexpr int kExitUsage = 2;       // the command line is wrong
constexpr int kExitDriverError = 3; // another positive status: a driver error as a warning

}  // namespace vexoctl
