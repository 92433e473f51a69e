/*
 * Parses the kdrv22a-sim arguments in one pass against a table of command rules, then checks the
 * whole result before returning it. The first argument picks the rule. Options follow as --name
 * VALUE or --name=VALUE, and the first argument not starting with -- and everything after it
 * become words. Required options, the presence of words, the ctl --dir/--ctl conflict, the seed
 * and the device name are checked only once every argument has been read.
 */
#include "simulator/sim_command_line.h"

#include <charconv>
#include <set>

namespace kdrv22a_sim {
namespace {

// One command's allowed options, the ones it cannot do without, and whether it takes trailing
// words.
struct CommandRule {
  const char* name;
  SimCommandLine::Action action;
  std::set<std::string> options;
  std::set<std::string> required;
  bool takesWords;
};

const CommandRule kCommands[] = {
    {"serve", SimCommandLine::Action::kServe, {"board", "dir", "name", "seed", "driver-db", "ctl"}, {"board"}, false},
    {"ctl", SimCommandLine::Action::kControl, {"dir", "ctl"}, {}, true},
    {"install", SimCommandLine::Action::kInstall, {"board", "machine-db", "driver-db"}, {"board", "machine-db"}, false},
    {"check", SimCommandLine::Action::kCheck, {"board"}, {"board"}, false},
    {"alsa-config", SimCommandLine::Action::kAlsaConfig, {"dir", "ctl", "plugins"}, {}, false},
};

std::optional<SimCommandLine> Fail(std::string* error, std::string text) {
  *error = std::move(text);
  return std::nullopt;
}

}  // namespace

std::string SimCommandLine::Option(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  return it == options.end() ? fallback : it->second;
}

std::optional<uint32_t> ParseSeed(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<SimCommandLine> ParseSimCommandLine(const std::vector<std::string>& args, std::string* error) {
  SimCommandLine line;
  if (args.empty()) return Fail(error, "no command given");
  // line.action defaults to kHelp, so returning it unchanged asks for help.
  if (args[0] == "--help" || args[0] == "-h") return line;
  if (args[0] == "--version") {
    line.action = SimCommandLine::Action::kVersion;
    return line;
  }
  const CommandRule* rule = nullptr;
  for (const CommandRule& r : kCommands) {
    // No break is needed: the table's names are distinct, so at most one entry matches.
    if (args[0] == r.name) rule = &r;
  }
  if (rule == nullptr) return Fail(error, "unknown command '" + args[0] + "' (serve, ctl, install, check or alsa-config)");
  line.action = rule->action;

  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help and version are asked for where options go: after the command, before its words.
    if (line.words.empty() && (a == "--help" || a == "-h")) {
      line.action = SimCommandLine::Action::kHelp;
      return line;
    }
    if (line.words.empty() && a == "--version") {
      line.action = SimCommandLine::Action::kVersion;
      return line;
    }
    // Once a word has been seen, everything after it is a word too, even something like --dir, so
    // a control command's arguments are never taken for options.
    if (!line.words.empty() || !a.starts_with("--")) {
      line.words.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    std::string value;
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Fail(error, a + " needs a value");
    }
    if (!rule->options.contains(name)) return Fail(error, std::string(rule->name) + " takes no option --" + name);
    // Rejects an empty value such as "--dir=".
    if (value.empty()) return Fail(error, "--" + name + " needs a value");
    // A repeated option keeps its last value.
    line.options[name] = value;
  }
  for (const std::string& name : rule->required) {
    if (!line.options.contains(name)) return Fail(error, std::string(rule->name) + " needs --" + name);
  }
  if (rule->takesWords && line.words.empty()) return Fail(error, "ctl needs a command (plug, unplug, jacks, ...)");
  if (!rule->takesWords && !line.words.empty()) {
    return Fail(error, std::string(rule->name) + " takes no argument '" + line.words[0] + "'");
  }
  if (line.options.contains("dir") && line.options.contains("ctl") && line.action == SimCommandLine::Action::kControl) {
    return Fail(error, "ctl takes --dir or --ctl, not both");
  }
  if (line.options.contains("seed")) {
    const auto seed = ParseSeed(line.options["seed"]);
    if (!seed) return Fail(error, "--seed takes a whole number 0..4294967295, not '" + line.options["seed"] + "'");
    line.seed = *seed;
  }
  // When --name is absent, Option falls back to an empty string, which has no '/'. The check runs
  // for every command, though only serve takes --name.
  if (line.Option("name").find('/') != std::string::npos) return Fail(error, "--name is a file name without '/'");
  return line;
}

}  // namespace kdrv22a_sim
