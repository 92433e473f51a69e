#pragma once

#include <string>

#include "VexoSrv/core/engine_log.h"

namespace vexosrv {

// Log lines as journal entries with their priority and an identifier ("VexoSrv").
// Only built when the system's journal library is there (VEXO_HAVE_JOURNAL).
class JournalLog final : public EngineLog {
 public:
  explicit JournalLog(LogLevel threshold, std::string identifier = "VexoSrv");
  void Write(LogLevel level, std::string_view message) override;

 private:
  LogLevel threshold_;
  std::string identifier_;
};

}  // namespace vexosrv
