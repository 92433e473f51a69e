/*
 * Maps log levels to and from their lowercase names through one five-entry table. Parsing accepts
 * a name in any letter case or the level's digit, and naming falls back to "info" for a value the
 * table lacks.
 */
#include "VexoSrv/core/engine_log.h"

#include <array>
#include <strings.h>

namespace vexosrv {

namespace {

struct Named {
  LogLevel level;
  std::string_view name;
};

constexpr std::array<Named, 5> kNames{{
    {LogLevel::kError, "error"},
    {LogLevel::kWarning, "warning"},
    {LogLevel::kNotice, "notice"},
    {LogLevel::kInfo, "info"},
    {LogLevel::kDebug, "debug"},
}};

}  // namespace

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
  for (const Named& n : kNames) {
    if (text.size() == n.name.size() && ::strncasecmp(text.data(), n.name.data(), text.size()) == 0) return n.level;
    // The digit is the enum's value: kWarning, 4, matches "4".
    if (text.size() == 1 && text[0] == static_cast<char>('0' + static_cast<int>(n.level))) return n.level;
  }
  return std::nullopt;
}

std::string_view LogLevelName(LogLevel level) {
  for (const Named& n : kNames) {
    if (n.level == level) return n.name;
  }
  return "info";
}

}  // namespace vexosrv
