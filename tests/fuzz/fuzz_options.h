#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// What one fuzz run does, from the command line.
struct FuzzOptions {
  uint64_t seed = 1;
  int durationSeconds = 60;
  int clients = 4;
  bool observer = true;
  // A call unanswered this long is a hang.
  int hangMs = 5000;
  std::string board = "default.json";
  bool verbose = false;
  // Where the server's whole output is copied at the end; nowhere when empty.
  std::string serverLog;
  // How long the server is left running after the report, to be looked at.
  int lingerSeconds = 0;
};

// Parses argv (without the program name). On a usage error or --help, returns false
// and puts what to print in `message`; `exitCode` is then 0 for --help, 2 otherwise.
bool ParseOptions(const std::vector<std::string>& args, FuzzOptions* options, std::string* message, int* exitCode);

}  // namespace fuzz
