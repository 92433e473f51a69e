// The kdrv22a-sim command line, read and checked whole before the program
// touches anything: a mistake in the last option must not leave a half-made
// device directory behind.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kdrv22a_sim {

struct SimCommandLine {
  enum class Action { kHelp, kVersion, kServe, kControl, kInstall, kCheck, kAlsaConfig };
  Action action = Action::kHelp;
  // "--name value" or "--name=value", keyed without the dashes; only the
  // options the command takes.
  std::map<std::string, std::string> options;
  // What follows the options (the control command's words).
  std::vector<std::string> words;
  uint32_t seed = 1;

  std::string Option(const std::string& name, const std::string& fallback = {}) const;
};

// The arguments after the program name. nullopt with *error saying what is
// wrong (a usage error) otherwise.
std::optional<SimCommandLine> ParseSimCommandLine(const std::vector<std::string>& args, std::string* error);

// A number made only of decimal digits that fits 32 bits unsigned.
std::optional<uint32_t> ParseSeed(const std::string& text);

}  // namespace kdrv22a_sim
