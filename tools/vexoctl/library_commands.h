// get, put, call, members, create and enum on an in-process library
// (`vexoctl --library NAME ...`); each returns the exit code, as on the bus.
#pragma once

#include <string>
#include <vector>

#include "tools/vexoctl/cli_options.h"
#include "tools/vexoctl/library_session.h"
#include "tools/vexoctl/reply_output.h"

namespace vexoctl {

int LibraryCommand(LibrarySession& session, const Output& output, const std::string& command,
                   const std::vector<std::string>& words);

}  // namespace vexoctl
