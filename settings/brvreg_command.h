#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace settings {

// The brvreg command line (arguments without the program name). Returns the exit
// code: 0 done, 1 failed (the message names the file), 2 usage error.
int RunBrvreg(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace settings
