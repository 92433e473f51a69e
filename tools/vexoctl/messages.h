#pragma once

#include <ostream>
#include <string>

#include "tools/vexoctl/exit_codes.h"
#include "tools/vexoctl/help_text.h"

namespace vexoctl {

// The two kinds of complaint, each a whole line on standard error under the
// program's name: a usage error (exit 2) adds the line pointing at --help.
inline int UsageError(std::ostream& err, const std::string& why) {
  err << "vexoctl: " << why << "\n" << kTryHelp << "\n";
  return kExitUsage;
}
inline int Failure(std::ostream& err, const std::string& why) {
  err << "vexoctl: " << why << "\n";
  return kExitFailed;
}
inline void Warning(std::ostream& err, const std::string& what) { err << "vexoctl: warning: " << what << "\n"; }

}  // namespace vexoctl
