// brvreg: reads and changes the suite's settings trees from the command line.
//
//   brvreg [--user | --machine | --db FILE] get KEY NAME
//   brvreg [...] set KEY NAME number N | text STRING | bytes [HH ...] | raw T [HH ...]
//   brvreg [...] delete KEY NAME | delete --tree KEY
//   brvreg [...] export [KEY] > FILE
//   brvreg [...] import FILE
//   brvreg --help | -h | --version
//
// The per-user tree is the default; --machine picks the machine-wide tree and
// --db any settings file (a driver's tree, a test sandbox). A KEY separates its
// levels with '\' or '/'; a value NAME is taken as it is. The text form of
// export and import is described in docs/brvreg.md. Exit status: 0 done,
// 1 failed (the message names the file), 2 usage error (one line saying what is
// wrong, one pointing at --help).
//
// Example:
//   brvreg set 'Software\Brivanor\JackSense2' PollingPeriod number 500
#include <iostream>
#include <string>
#include <vector>

#include "settings/brvreg_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return settings::RunBrvreg(args, std::cin, std::cout, std::cerr);
}
