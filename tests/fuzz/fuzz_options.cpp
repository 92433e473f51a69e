/*
 * Parses the fuzzer's command line into FuzzOptions one flag at a time from left to right, so a
 * later repeat of a flag overrides an earlier one. Flags are matched by exact string; value flags
 * take the next argument whatever it looks like, and numeric ones must be whole unsigned numbers
 * within their ranges.
 */
#include "tests/fuzz/fuzz_options.h"

#include <charconv>

namespace fuzz {

namespace {

// Printed for --help and after unknown-argument and missing-value errors.
constexpr const char* kUsage =
    "Usage: vexo_fuzz [--seed N] [--duration SECONDS] [--clients N] [--no-observer] [--board FILE] [--server-log FILE]\n"
    "                 [--linger SECONDS] [--verbose]\n"
    "Starts a private bus, the simulated codec and VexoSrv -Service from this build, then lets N\n"
    "concurrent clients call random members of every object they can reach with hostile arguments\n"
    "while an observer client times a cheap member every 50 ms. Exits 1 on a server crash, a call\n"
    "unanswered for 5 s or a sanitizer report in the server's output; 2 on a usage error.\n"
    "--linger leaves the server running that long after the report (to attach a debugger).\n";

// from_chars must consume the whole text: "12x", "-1", "+5" and "" fail, as does a number beyond
// uint64_t.
bool Number(const std::string& text, uint64_t* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Every false return except --help leaves exitCode at 2; a --help after an earlier bad argument is
// never reached.
bool ParseOptions(const std::vector<std::string>& args, FuzzOptions* options, std::string* message, int* exitCode) {
  *exitCode = 2;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      *message = kUsage;
      *exitCode = 0;
      return false;
    }
    if (arg == "--no-observer") {
      options->observer = false;
      continue;
    }
    if (arg == "--verbose") {
      options->verbose = true;
      continue;
    }
    if (arg != "--seed" && arg != "--duration" && arg != "--clients" && arg != "--board" && arg != "--server-log" &&
        arg != "--linger") {
      *message = "vexo_fuzz: unknown argument '" + arg + "'\n" + kUsage;
      return false;
    }
    if (i + 1 >= args.size()) {
      *message = "vexo_fuzz: " + arg + " needs a value\n" + kUsage;
      return false;
    }
    // The next argument is the value even if it begins with "--": "--board --verbose" sets the
    // board to "--verbose".
    const std::string& value = args[++i];
    if (arg == "--board" || arg == "--server-log") {
      (arg == "--board" ? options->board : options->serverLog) = value;
      continue;
    }
    uint64_t n = 0;
    // A bad number's message carries no usage text.
    if (!Number(value, &n)) {
      *message = "vexo_fuzz: " + arg + " takes a whole number, not '" + value + "'\n";
      return false;
    }
    if (arg == "--seed") {
      options->seed = n;
    } else if (arg == "--duration") {
      if (n < 1 || n > 86400) {
        *message = "vexo_fuzz: --duration is 1..86400 seconds\n";
        return false;
      }
      options->durationSeconds = static_cast<int>(n);
    } else if (arg == "--linger") {
      // Unlike --duration, --linger may be 0, meaning no lingering.
      if (n > 86400) {
        *message = "vexo_fuzz: --linger is 0..86400 seconds\n";
        return false;
      }
      options->lingerSeconds = static_cast<int>(n);
    } else {
      // Only --clients is left here.
      if (n < 1 || n > 64) {
        *message = "vexo_fuzz: --clients is 1..64\n";
        return false;
      }
      options->clients = static_cast<int>(n);
    }
  }
  return true;
}

}  // namespace fuzz
