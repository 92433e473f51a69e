#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "VexoSrv/VexoSrv_enums.h"
#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/core/cycle_counter.h"
#include "automation/object.h"

namespace vexosrv {

// One event-log record, laid out as the dump and outside tools expect: 32 bytes.
struct EventRecord {
  uint32_t highTime;
  uint32_t lowTime;
  uint32_t reserved;
  int32_t logId;
  int32_t arg1;
  int32_t arg2;
  int32_t arg3;
  int32_t arg4;
};
static_assert(sizeof(EventRecord) == 32, "event records are 32 bytes");

// A fixed-size ring of time-stamped records for timing analysis, plus one counter
// per LogID. Logging neither allocates nor locks nor formats, so it can bracket a
// single register access; the log belongs to the engine's thread.
class EventLog final : public automation::Object<IEventLog> {
 public:
  static constexpr int32_t kDefaultLogSize = 100;
  static constexpr int32_t kLogIDMax = 365;
  static constexpr int32_t kCountedLogIDs = kLogIDMax + 1;

  explicit EventLog(CycleCounter counter = {});

  // The engine's direct entry point. Returns the low half of the record's time stamp
  // (the current counter when there is no buffer to record into).
  uint32_t Record(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4) noexcept;

  // Where WriteExcelLogFile() writes; empty (the default) means analysis.xls in the
  // per-user state folder.
  void SetDumpPath(std::filesystem::path path) { dumpPath_ = std::move(path); }
  // Writes the dump to `target` without following a symbolic link at it or at its
  // folder, and only into a folder of the user's own that others cannot write.
  // False when there was nothing to write or the file could not be written.
  bool WriteDump(const std::filesystem::path& target) const;
  // The file WriteExcelLogFile() would write now (creates the state folder if needed).
  std::filesystem::path DumpTarget() const;

  int32_t size() const noexcept { return static_cast<int32_t>(size_); }
  uint64_t total() const noexcept { return total_; }
  int32_t writePosition() const noexcept { return static_cast<int32_t>(position_); }
  // Record at ring position `index` (0..size()-1), in buffer order.
  const EventRecord& at(int32_t index) const { return records_.get()[index]; }

 protected:
  // IEventLog
  automation::Status do_get_logSize(int32_t* out) override;
  automation::Status do_put_logSize(int32_t value) override;
  automation::Status do_ReadTimeStampCode(uint32_t* hiTime, uint32_t* loTime) override;
  automation::Status do_ClearLogs() override;
  automation::Status do_LogEvent(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4) override;
  automation::Status do_get_logIDMax(int32_t* out) override;
  automation::Status do_get_logIDcount(LogID id, int32_t* out) override;
  automation::Status do_WriteExcelLogFile() override;
  automation::Status do_LogEventReturnTimestamp(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4,
                                                int32_t* timestamp) override;

 private:
  struct FreeDeleter {
    void operator()(EventRecord* p) const noexcept { std::free(p); }
  };

  bool Allocate(int32_t size);
  void ResetCounters() noexcept;
  // How many records from the start of the ring were written since it was last
  // cleared: writing starts at position 0 and wraps, so these are the only ones set.
  uint32_t Written() const noexcept { return total_ < size_ ? static_cast<uint32_t>(total_) : size_; }

  CycleCounter counter_;
  std::unique_ptr<EventRecord, FreeDeleter> records_;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
  // 64 bits so a long run never wraps back to "nothing logged".
  uint64_t total_ = 0;
  uint32_t counts_[kCountedLogIDs] = {};
  std::filesystem::path dumpPath_;
};

inline uint32_t EventLog::Record(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4) noexcept {
  const CycleCount now = counter_.ReadSplit();
  EventRecord* records = records_.get();
  if (records == nullptr) return now.low;
  ++total_;
  uint32_t position = position_;
  if (position >= size_) position = 0;
  records[position] = EventRecord{now.high, now.low, 0, id, arg1, arg2, arg3, arg4};
  if (++position == size_) position = 0;
  position_ = position;
  // Identifiers outside 0..365 have no counter: the record is kept (nothing the
  // caller logged is lost) but not counted.
  if (static_cast<uint32_t>(id) < static_cast<uint32_t>(kCountedLogIDs)) ++counts_[id];
  return now.low;
}

}  // namespace vexosrv
