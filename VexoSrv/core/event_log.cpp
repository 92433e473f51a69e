#include "VexoSrv/core/event_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "VexoSrv/core/state_dir.h"
#include "automation/error_info.h"

namespace vexosrv {
namespace {

bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// The dump's folder as a descriptor, or -1. The folder itself is not followed
// through a symbolic link (one planted at $XDG_STATE_HOME/brivanor would send the
// dump anywhere the user may write), and it must be the user's own and closed to
// others: someone else's folder could hold a hard link to a file of the user's,
// which the dump would then overwrite.
int OpenPrivateFolder(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

EventLog::EventLog(CycleCounter counter) : counter_(counter) {
  // Too little memory for the default ring leaves a log that records nothing.
  Allocate(kDefaultLogSize);
}

bool EventLog::Allocate(int32_t size) {
  records_.reset(static_cast<EventRecord*>(std::calloc(static_cast<size_t>(size), sizeof(EventRecord))));
  size_ = records_ != nullptr ? static_cast<uint32_t>(size) : 0;
  position_ = 0;
  return records_ != nullptr;
}

void EventLog::ResetCounters() noexcept {
  position_ = 0;
  total_ = 0;
  std::memset(counts_, 0, sizeof counts_);
}

automation::Status EventLog::do_get_logSize(int32_t* out) {
  *out = static_cast<int32_t>(size_);
  return automation::S_OK;
}

automation::Status EventLog::do_put_logSize(int32_t value) {
  // The old ring goes before the new one is allocated, so the two never need
  // memory at the same time.
  records_.reset();
  size_ = 0;
  automation::Status status = automation::S_OK;
  if (value > 0 && !Allocate(value)) {
    status = automation::Error(automation::E_OUTOFMEMORY,
                               "Not enough memory for an event log of " + std::to_string(value) + " records");
  }
  // A fresh buffer comes zeroed from the allocator; only the counters need clearing.
  ResetCounters();
  return status;
}

automation::Status EventLog::do_ReadTimeStampCode(uint32_t* hiTime, uint32_t* loTime) {
  const CycleCount now = counter_.ReadSplit();
  *hiTime = now.high;
  *loTime = now.low;
  return automation::S_OK;
}

automation::Status EventLog::do_ClearLogs() {
  // Only the records written since the last clear hold anything: the rest of a large
  // ring was never touched, and clearing it would cost time and memory for nothing.
  if (records_ != nullptr) std::memset(records_.get(), 0, Written() * sizeof(EventRecord));
  ResetCounters();
  return automation::S_OK;
}

automation::Status EventLog::do_LogEvent(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4) {
  Record(id, arg1, arg2, arg3, arg4);
  return automation::S_OK;
}

automation::Status EventLog::do_get_logIDMax(int32_t* out) {
  *out = kLogIDMax;
  return automation::S_OK;
}

automation::Status EventLog::do_get_logIDcount(LogID id, int32_t* out) {
  const bool counted = static_cast<uint32_t>(id) < static_cast<uint32_t>(kCountedLogIDs);
  *out = counted ? static_cast<int32_t>(counts_[id]) : 0;
  return automation::S_OK;
}

automation::Status EventLog::do_LogEventReturnTimestamp(LogID id, int32_t arg1, int32_t arg2, int32_t arg3,
                                                        int32_t arg4, int32_t* timestamp) {
  *timestamp = static_cast<int32_t>(Record(id, arg1, arg2, arg3, arg4));
  return automation::S_OK;
}

std::filesystem::path EventLog::DumpTarget() const {
  if (!dumpPath_.empty()) return dumpPath_;
  const std::filesystem::path dir = StateDirPath();
  if (!EnsureStateDir(dir)) return {};
  return dir / "analysis.xls";
}

automation::Status EventLog::do_WriteExcelLogFile() {
  if (records_ == nullptr || total_ == 0) return automation::S_OK;
  // A dump that cannot be written is not the caller's failure: the log stays intact.
  if (const std::filesystem::path target = DumpTarget(); !target.empty()) WriteDump(target);
  return automation::S_OK;
}

bool EventLog::WriteDump(const std::filesystem::path& target) const {
  const EventRecord* records = records_.get();
  if (records == nullptr || total_ == 0) return false;

  // The spreadsheet reads signed decimals; its formulas rebuild the unsigned halves.
  std::string text;
  char line[512];
  for (uint32_t i = 0; i < Written(); ++i) {
    const EventRecord& r = records[i];
    if (r.logId == logID_empty) continue;
    const int row = static_cast<int>(i) + 1;
    const int length = std::snprintf(
        line, sizeof line,
        "%d\t%d\t%d\t%d\t%d\t%d\t%d\t=IF(FALSE=ISBLANK($A%d),(HEX2DEC(RIGHT(DEC2HEX(A%d),2)))*2^32 + "
        "HEX2DEC(RIGHT(DEC2HEX(B%d),8)),)\t=IF(ROW()=1,0,H%d-H%d)\n",
        static_cast<int>(r.highTime), static_cast<int>(r.lowTime), r.logId, r.arg1, r.arg2, r.arg3, r.arg4, row,
        row, row, row, static_cast<int>(i));
    if (length > 0) text.append(line, static_cast<size_t>(length));
  }

  const int folder = OpenPrivateFolder(target.has_parent_path() ? target.parent_path() : ".");
  if (folder < 0 || !target.has_filename()) {
    if (folder >= 0) close(folder);
    return false;
  }
  // The file is opened inside the folder just checked, so nothing renamed or
  // linked along the path meanwhile can move the write elsewhere.
  // O_NOFOLLOW: a symbolic link planted at the target must not redirect the write.
  // O_NONBLOCK: a FIFO planted there must not hang the server.
  const int fd = openat(folder, target.filename().c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  close(folder);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && WriteAll(fd, text);
  if (close(fd) != 0) ok = false;
  return ok;
}

}  // namespace vexosrv
