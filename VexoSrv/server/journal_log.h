#pragma once

#include "VexoSrv/core/engine_log.h"

namespace vexosrv {

// Log lines as journal entries with their priority and the identifier "VexoSrv".
// Only built when the system's journal library is there (VEXO_HAVE_JOURNAL).
class JournalLog final : public EngineLog {
 public:
  explicit JournalLog(LogLevel threshold);
  void Write(LogLevel level, std::string_view message) override;

 private:
  LogLevel threshold_;
};

}  // namespace vexosrv
