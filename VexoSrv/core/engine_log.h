// What the engine says about itself: the driver it found or did not find, its
// start and stop, saved settings, errors. Lines go to the journal or standard
// error (the server process picks the sink); the object model sees only this
// interface, handed down in its environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexosrv {

// The syslog priorities, so a sink can pass them on unchanged.
enum class LogLevel : int { kError = 3, kWarning = 4, kNotice = 5, kInfo = 6, kDebug = 7 };

class EngineLog {
 public:
  virtual ~EngineLog() = default;
  // One line; no newline in `message`.
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes through `log` when there is one: a model built without a log (a unit
// test's) stays quiet.
inline void Log(EngineLog* log, LogLevel level, std::string_view message) {
  if (log != nullptr) log->Write(level, message);
}

// "error", "warning", "notice", "info", "debug" or a digit 3..7; nothing otherwise.
std::optional<LogLevel> ParseLogLevel(std::string_view text);
std::string_view LogLevelName(LogLevel level);

}  // namespace vexosrv
