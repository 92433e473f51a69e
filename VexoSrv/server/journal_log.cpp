/*
 * Sends each log line at or above the threshold's severity to the systemd journal as message,
 * priority and identifier fields.
 */
#include "VexoSrv/server/journal_log.h"

#include <systemd/sd-journal.h>

#include <string>
#include <utility>

namespace vexosrv {

JournalLog::JournalLog(LogLevel threshold, std::string identifier)
    : threshold_(threshold), identifier_(std::move(identifier)) {}

void JournalLog::Write(LogLevel level, std::string_view message) {
  // A higher number means a less severe level, and the same number is sent as PRIORITY.
  if (static_cast<int>(level) > static_cast<int>(threshold_)) return;
  // The copy gives %s a NUL-terminated string, which a string_view need not be.
  const std::string text(message);
  // A lost log line has nobody to tell.
  (void)sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%d", static_cast<int>(level),
                        "SYSLOG_IDENTIFIER=%s", identifier_.c_str(), nullptr);
}

}  // namespace vexosrv
