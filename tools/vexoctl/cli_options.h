#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexoctl {

// How results are printed: "name=value" text, JSON, or the values alone.
enum class OutputMode { kText, kJson, kValue };

// The command line, options taken from anywhere in it (GNU style). A word that
// starts with '-' and a letter is an option; "--" ends the options, so a text that
// starts with '-' can follow it. Negative numbers are values.
struct Options {
  bool help = false;
  bool version = false;
  OutputMode mode = OutputMode::kText;
  double timeoutSeconds = 0;  // 0: the default (calls: the bus's own; watch: forever)
  bool init = false;          // watch, sense
  long count = 0;             // watch (events), sense (jack changes); 0 is no limit
  bool untilIdle = false;     // sense
  std::string library;        // --library NAME: lib NAME .so in the program folder, not the bus
  std::string command;
  std::vector<std::string> words;  // after the command
};

// nullopt with *error saying what is wrong ("unknown option '--x'").
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

}  // namespace vexoctl
