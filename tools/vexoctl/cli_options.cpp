/*
 * Turns command-line words into Options in one pass that sorts option words from positional ones.
 * "--" ends option parsing, and option values come after "=" or as the next word. Command-specific
 * rules run only after the loop, because the command is the first positional word and may appear
 * after its options. A help or version request skips the need for a command.
 */
#include "tools/vexoctl/cli_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vexoctl {

namespace {

bool LooksLikeOption(const std::string& word) {
  // A word is an option only when it starts with "--" or with "-" and a letter. So "-" and "-5"
  // stay positional words.
  return word.size() >= 2 && word[0] == '-' && (word[1] == '-' || std::isalpha(static_cast<unsigned char>(word[1])));
}

std::optional<double> Seconds(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must parse as a finite number above 0. "1.5" gives 1.5, while "1s", "0", "inf"
  // and "nan" give nullopt.
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

std::optional<long> Count(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a base-10 integer above 0 that fits a long. "08" gives 8, while "3x"
  // and "0" give nullopt.
  if (text.empty() || *end != '\0' || errno == ERANGE || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  std::vector<std::string> positional;
  bool modeSet = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      // Every word after "--" is taken as positional, even ones that look like options.
      positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    if (!LooksLikeOption(word)) {
      positional.push_back(word);
      continue;
    }
    // "--name=value" or "--name value" for the options that take one.
    std::string name = word;
    std::optional<std::string> value;
    // Only "--" words split at "=". "-h=x" keeps its full text as the name and ends as an unknown
    // option.
    if (const size_t equals = word.find('='); word.starts_with("--") && equals != std::string::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    const bool takesValue = name == "--timeout" || name == "--count" || name == "--library";
    if (!takesValue && value) {
      *error = "option '" + name + "' takes no value";
      return std::nullopt;
    }
    if (takesValue && !value) {
      if (i + 1 >= args.size()) {
        *error = "option '" + name + "' needs a value";
        return std::nullopt;
      }
      // The next word is taken as the value even when it looks like an option, so "--library
      // --json" sets the library to "--json".
      value = args[++i];
    }
    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--json" || name == "--value") {
      const OutputMode mode = name == "--json" ? OutputMode::kJson : OutputMode::kValue;
      // Giving the same mode twice is allowed; only --json together with --value is refused.
      if (modeSet && options.mode != mode) {
        *error = "--json and --value exclude each other";
        return std::nullopt;
      }
      options.mode = mode;
      modeSet = true;
    } else if (name == "--timeout") {
      const auto seconds = Seconds(*value);
      if (!seconds) {
        *error = "--timeout takes a number of seconds above 0, not '" + *value + "'";
        return std::nullopt;
      }
      options.timeoutSeconds = *seconds;
    } else if (name == "--count") {
      const auto count = Count(*value);
      if (!count) {
        *error = "--count takes a whole number above 0, not '" + *value + "'";
        return std::nullopt;
      }
      options.count = *count;
    } else if (name == "--library") {
      if (value->empty()) {
        *error = "--library takes a library name";
        return std::nullopt;
      }
      options.library = *value;
    } else if (name == "--init") {
      options.init = true;
    } else if (name == "--until-idle") {
      options.untilIdle = true;
    } else {
      *error = "unknown option '" + name + "'";
      return std::nullopt;
    }
  }
  // Returns before the command check, so "--help" alone is valid.
  if (options.help || options.version) return options;
  if (positional.empty()) {
    *error = "no command given";
    return std::nullopt;
  }
  options.command = positional.front();
  options.words.assign(positional.begin() + 1, positional.end());
  const bool follows = options.command == "watch" || options.command == "sense";
  // Count yields only values above 0, so any accepted --count trips this check for commands other
  // than watch and sense.
  if ((options.init || options.count > 0) && !follows) {
    *error = std::string(options.init ? "--init" : "--count") + " is an option of watch and sense only";
    return std::nullopt;
  }
  if (options.untilIdle && options.command != "sense") {
    *error = "--until-idle is an option of sense only";
    return std::nullopt;
  }
  return options;
}

}  // namespace vexoctl
