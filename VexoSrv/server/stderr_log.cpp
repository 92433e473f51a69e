/*
 * Formats each log line that passes the threshold in one of two ways: with a "<N>" priority
 * prefix, or with the identifier followed by the level's name for levels other than info and
 * notice. It writes the line to the stream in one call and flushes it at once.
 */
#include "VexoSrv/server/stderr_log.h"

#include <string>
#include <utility>

namespace vexosrv {

StderrLog::StderrLog(Form form, LogLevel threshold, std::FILE* out, std::string identifier)
    : form_(form), threshold_(threshold), out_(out), identifier_(std::move(identifier)) {}

void StderrLog::Write(LogLevel level, std::string_view message) {
  // A level whose number is greater than the threshold's is dropped.
  if (static_cast<int>(level) > static_cast<int>(threshold_)) return;
  std::string line;
  if (form_ == Form::kPriorityPrefix) {
    line = "<" + std::to_string(static_cast<int>(level)) + ">";
  } else {
    line = identifier_ + ": ";
    if (level != LogLevel::kInfo && level != LogLevel::kNotice) line += std::string(LogLevelName(level)) + ": ";
  }
  line.append(message);
  line += '\n';
  // One write per line, so lines of several processes on one stream stay whole.
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

}  // namespace vexosrv
