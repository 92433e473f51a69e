// What the service says about itself: trace lines (each operation's name, at
// debug priority) and event-log entries (error priority). Both go to the log the
// process opened: the journal under the identifier "BrvService", or standard error.
#pragma once

#include <string>
#include <string_view>

#include "VexoSrv/core/engine_log.h"

namespace brvservice {

class ServiceLog {
 public:
  explicit ServiceLog(vexosrv::EngineLog* log) : log_(log) {}

  // A trace text as the code writes it ("Install\n"): the line end is dropped.
  void Trace(std::string_view text) const;
  // An event entry: "BrvService error:\t<code>" and the operation.
  void Event(int code, std::string_view operation) const;
  void Warning(std::string_view text) const;
  vexosrv::EngineLog* log() const { return log_; }

 private:
  vexosrv::EngineLog* log_;
};

}  // namespace brvservice
