/*
 * Formats the time stamps and event lines that watch prints. Timestamp renders a time point as
 * local ISO time with milliseconds and a colon in the zone offset. EventLine takes one pass over
 * the event's values. In text and --value modes it appends them to a line; in JSON it fills an
 * args object and a names object for enumeration values. An event without a description falls back
 * to positional names and the variants' own text.
 */
#include "tools/vexoctl/event_line.h"

#include <cstdio>
#include <ctime>

#include "tools/vexoctl/json_text.h"
#include "tools/vexoctl/library_names.h"
#include "tools/vexoctl/reply_output.h"
#include "tools/vexoctl/value_text.h"

namespace vexoctl {

std::string Timestamp(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  // These are the milliseconds within the current second: 1234567 ms after the epoch gives 567.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char date[32] = {};
  char zone[8] = {};
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  // "+0100" becomes "+01:00"; a zone the system cannot tell is left out.
  const bool hasZone = std::strftime(zone, sizeof zone, "%z", &local) == 5;
  char text[64];
  // "%.3s" takes "+01", then ":" is added, then "%.2s" of zone + 3 takes "00", which yields
  // "+01:00".
  std::snprintf(text, sizeof text, "%s.%03d%.3s%s%.2s", date, static_cast<int>(millis), hasZone ? zone : "",
                hasZone ? ":" : "", hasZone ? zone + 3 : "");
  return text;
}

std::string EventLine(const automation::TypeLibrary& library, OutputMode mode, const std::string& time,
                      const automation::DispatchMember* event, std::string_view name,
                      const std::vector<automation::Variant>& values) {
  JsonObject args;
  JsonObject names;
  std::string line = time;
  if (mode != OutputMode::kJson) line += " " + std::string(name);
  for (size_t i = 0; i < values.size(); ++i) {
    // Values beyond the described arguments, or of an undescribed event, are named arg1, arg2 and
    // so on by their position.
    const automation::ArgInfo* arg = event != nullptr && i < event->args.size() ? &event->args[i] : nullptr;
    const std::string argName = arg != nullptr ? std::string(arg->name) : "arg" + std::to_string(i + 1);
    if (mode == OutputMode::kJson) {
      args.Raw(argName, arg != nullptr ? JsonValue(*arg, values[i]) : JsonString(values[i].ToString()));
      const std::string_view enumerator =
          arg != nullptr ? EnumeratorName(library, EnumerationOf(*arg), values[i].as<int32_t>()) : "";
      if (!enumerator.empty()) names.Text(argName, enumerator);
    } else if (mode == OutputMode::kValue) {
      line += " " + (arg != nullptr ? BareValue(library, *arg, values[i]) : values[i].ToString());
    } else if (arg == nullptr) {
      line += " " + values[i].ToString();
    } else {
      const std::string text = FormatValue(library, *arg, values[i]);
      // In text, string values are quoted as JSON strings, so spaces and '=' in them do not blur
      // the name=value pairs.
      line += " " + argName + "=" + (arg->type == automation::TypeCode::String ? JsonString(text) : text);
    }
  }
  if (mode != OutputMode::kJson) return line;
  JsonObject object;
  object.Text("time", time).Text("event", name).Raw("args", args.str());
  // The names key is left out when no value had an enumerator name.
  if (!names.empty()) object.Raw("names", names.str());
  return object.str();
}

}  // namespace vexoctl
