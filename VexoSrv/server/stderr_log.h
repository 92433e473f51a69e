#pragma once

#include <cstdio>
#include <string>

#include "VexoSrv/core/engine_log.h"

namespace vexosrv {

// Log lines on standard error. kPlain is for a person ("VexoSrv: warning: ...");
// kPriorityPrefix is for a service manager that reads standard error into its
// journal and takes a leading "<N>" as the line's priority.
class StderrLog final : public EngineLog {
 public:
  enum class Form { kPlain, kPriorityPrefix };
  StderrLog(Form form, LogLevel threshold, std::FILE* out = stderr, std::string identifier = "VexoSrv");
  void Write(LogLevel level, std::string_view message) override;

 private:
  Form form_;
  LogLevel threshold_;
  std::FILE* out_;
  std::string identifier_;
};

}  // namespace vexosrv
