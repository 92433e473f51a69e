/*
 * Gathers the facts of this process: the two environment variables, whether the journal socket
 * exists, and whether standard error is the journal's own stream. ChooseLog turns those facts into
 * a sink and a threshold, and OpenEngineLog builds the matching log. ChooseLog reads only its
 * arguments, so every system query happens in OpenEngineLog before the choice is made.
 */
#include "VexoSrv/server/engine_log_choice.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "VexoSrv/server/stderr_log.h"
#ifdef VEXO_HAVE_JOURNAL
#include "VexoSrv/server/journal_log.h"
#endif

namespace vexosrv {

namespace {

constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// JOURNAL_STREAM is "DEVICE:INODE" of the stream the service manager connected.
bool StderrIsJournalStream() {
  const std::string stream = Env("JOURNAL_STREAM");
  if (stream.empty()) return false;
  struct stat info {};
  if (::fstat(2, &info) != 0) return false;
  // For example, an st_dev of 64769 and an st_ino of 12345 must give exactly "64769:12345"; a
  // JOURNAL_STREAM inherited by a process whose standard error was redirected fails this
  // comparison.
  return stream == std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

bool JournalRunning() {
  struct stat info {};
  // The journal counts as running only when the path exists and is a socket; a failed stat counts
  // as not running.
  return ::stat(kJournalSocket, &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

LogChoice ChooseLog(const LogFacts& facts, const LogNames& names) {
  LogChoice choice;
  const LogChoice::Sink onStderr =
      facts.stderrIsJournalStream ? LogChoice::Sink::kStderrPrefixed : LogChoice::Sink::kStderrPlain;
  // This is the auto case (also used when the variable is unset): the journal needs both built-in
  // support and the socket.
  bool journal = facts.journalBuiltIn && facts.journalRunning;
  if (facts.target == "stderr") {
    journal = false;
  } else if (facts.target == "journal") {
    // An explicit journal target skips the socket check, so a build with journal support picks the
    // journal even when the socket is absent.
    journal = facts.journalBuiltIn;
    if (!journal) choice.problem = names.targetVariable + "=journal, but this build cannot write to the journal: standard error is used";
  } else if (!facts.target.empty() && facts.target != "auto") {
    choice.problem = names.targetVariable + "=" + facts.target + " is not journal, stderr or auto: auto is used";
  }
  choice.sink = journal ? LogChoice::Sink::kJournal : onStderr;
  // With no level variable, the journal gets names.journalThreshold and standard error gets info.
  choice.threshold = journal ? names.journalThreshold : LogLevel::kInfo;
  if (!facts.level.empty()) {
    if (const auto level = ParseLogLevel(facts.level)) {
      choice.threshold = *level;
    } else {
      // A bad level keeps the threshold chosen above and replaces any target problem, so only one
      // warning is written.
      choice.problem = names.levelVariable + "=" + facts.level +
                       " is not a level (error, warning, notice, info, debug): " +
                       std::string(LogLevelName(choice.threshold)) + " is used";
    }
  }
  return choice;
}

OpenedLog OpenEngineLog(const LogNames& names) {
  LogFacts facts;
#ifdef VEXO_HAVE_JOURNAL
  facts.journalBuiltIn = true;
#endif
  facts.journalRunning = JournalRunning();
  facts.stderrIsJournalStream = StderrIsJournalStream();
  facts.target = Env(names.targetVariable.c_str());
  facts.level = Env(names.levelVariable.c_str());
  const LogChoice choice = ChooseLog(facts, names);
  OpenedLog opened;
  std::unique_ptr<EngineLog>& log = opened.log;
#ifdef VEXO_HAVE_JOURNAL
  if (choice.sink == LogChoice::Sink::kJournal) {
    log = std::make_unique<JournalLog>(choice.threshold, names.identifier);
    opened.toJournal = true;
  }
#endif
  // Every non-journal choice ends here, and so does every choice in a build without journal
  // support.
  if (!log) {
    log = std::make_unique<StderrLog>(choice.sink == LogChoice::Sink::kStderrPrefixed
                                          ? StderrLog::Form::kPriorityPrefix
                                          : StderrLog::Form::kPlain,
                                      choice.threshold, stderr, names.identifier);
  }
  // The warning goes through the log it describes, once that log is open, so it lands wherever the
  // other lines go.
  if (!choice.problem.empty()) log->Write(LogLevel::kWarning, choice.problem);
  return opened;
}

}  // namespace vexosrv
