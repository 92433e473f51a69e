// Where the engine's log goes, decided once at start.
//   VEXOSRV_LOG        journal | stderr | auto (default): auto writes to the
//                      journal when this build has the journal library and the
//                      journal runs, else to standard error.
//   VEXOSRV_LOG_LEVEL  error | warning | notice | info (default) | debug: the
//                      lowest level written.
// Standard error that is the journal's own stream (JOURNAL_STREAM names it) gets
// "<N>" priority prefixes instead of the plain "VexoSrv: " form.
// Another program of the suite opens the same sinks under its own names (LogNames).
#pragma once

#include <memory>
#include <string>

#include "VexoSrv/core/engine_log.h"

namespace vexosrv {

// Whose log it is: the journal's identifier (also the plain standard-error prefix)
// and the two variables that choose the sink and the level.
struct LogNames {
  std::string identifier = "VexoSrv";
  std::string targetVariable = "VEXOSRV_LOG";
  std::string levelVariable = "VEXOSRV_LOG_LEVEL";
  // The lowest level the journal gets when the level variable is unset (standard
  // error gets info).
  LogLevel journalThreshold = LogLevel::kInfo;
};

struct LogFacts {
  bool journalBuiltIn = false;
  bool journalRunning = false;
  bool stderrIsJournalStream = false;
  std::string target;  // VEXOSRV_LOG
  std::string level;   // VEXOSRV_LOG_LEVEL
};

struct LogChoice {
  enum class Sink { kJournal, kStderrPrefixed, kStderrPlain };
  Sink sink = Sink::kStderrPlain;
  LogLevel threshold = LogLevel::kInfo;
  // What was wrong with the environment's setting, for a warning; else empty.
  std::string problem;
};

LogChoice ChooseLog(const LogFacts& facts, const LogNames& names = {});

struct OpenedLog {
  std::unique_ptr<EngineLog> log;
  bool toJournal = false;  // nothing of it reaches standard error
};

// The facts of this process (environment, journal socket, standard error), the
// choice made from them, and the sink. A problem is written to the log itself.
OpenedLog OpenEngineLog(const LogNames& names = {});

}  // namespace vexosrv
