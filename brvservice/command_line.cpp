/*
 * Turns a process's argument vector into a Command and holds the usage text. Only argv[1] is
 * examined. No argument, a null one, an empty one, or one not starting with '-' or '/' means
 * service mode. Any other unmatched option, such as "-startpassthru" or "/start", gives kClient.
 */
#include "brvservice/command_line.h"

namespace brvservice {

const char* const kUsageText =
    "\n"
    "BrvService -help or -h       to display the options\n"
    "BrvService -start            to start the service\n"
    "BrvService -stop             to stop the service\n"
    "BrvService -install          to install the service\n"
    "BrvService -remove           to remove the service\n"
    "BrvService -startpassthru    to start audio passthru\n"
    "BrvService -stoppassthru     to stop audio passthru\n"
    "BrvService -debug <params>   to run as a console app for debugging\n";

Command CommandFor(int argc, const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return Command::kServiceMode;
  const std::string_view first = argv[1];
  if (first.empty() || (first[0] != '-' && first[0] != '/')) return Command::kServiceMode;
  if (first == "-h" || first == "-help") return Command::kUsage;
  if (first == "-start") return Command::kStart;
  if (first == "-stop") return Command::kStop;
  if (first == "-install") return Command::kInstall;
  if (first == "-remove") return Command::kRemove;
  if (first == "-debug") return Command::kDebug;
  return Command::kClient;
}

}  // namespace brvservice
