/*
 * Writes the service's trace, event and warning lines into the process's engine log through
 * vexosrv::Log, at debug, error and warning level respectively.
 */
#include "brvservice/service_log.h"

namespace brvservice {

void ServiceLog::Trace(std::string_view text) const {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  vexosrv::Log(log_, vexosrv::LogLevel::kDebug, text);
}

void ServiceLog::Event(int code, std::string_view operation) const {
  vexosrv::Log(log_, vexosrv::LogLevel::kError,
               "BrvService error:\t" + std::to_string(code) + ": " + std::string(operation));
}

void ServiceLog::Warning(std::string_view text) const { vexosrv::Log(log_, vexosrv::LogLevel::kWarning, text); }

}  // namespace brvservice
