#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "VexoSrv/VexoSrv_enums.h"

namespace vexosrv {

// The server's trace texts pass through here. A text is kept only when the current
// TraceFlags share a bit with its level mask, and is formatted only when the flags
// also hold kTraceEvent; nothing is formatted for a dropped text.
class TraceFilter {
 public:
  static constexpr int32_t kDefaultFlags = kTraceATL + kTraceApps;
  // The longest text handed to the sink, in characters.
  static constexpr size_t kMaxTextLength = 255;

  // Receives each formatted text (without the "VexoSrv: " prefix or a line end).
  using Sink = std::function<void(std::string_view text)>;

  // Without a sink, texts go to standard error (see WriteToStandardError).
  TraceFilter() = default;
  explicit TraceFilter(Sink sink) : sink_(std::move(sink)) {}

  int32_t flags() const noexcept { return flags_.load(std::memory_order_relaxed); }
  void SetFlags(int32_t flags) noexcept { flags_.store(flags, std::memory_order_relaxed); }
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  // True when a text at `levelMask` would be formatted and passed on.
  bool Passes(int32_t levelMask) const noexcept {
    const int32_t current = flags();
    return (current & levelMask) != 0 && (current & kTraceEvent) != 0;
  }

  // `format` is one of the server's own printf formats taking up to three 32-bit
  // integer arguments.
  void Trace(int32_t levelMask, const char* format, int32_t arg1 = 0, int32_t arg2 = 0, int32_t arg3 = 0) const;

  // The default sink: one line "VexoSrv: <text>" on standard error, marked as debug
  // level for the journal when standard error is connected to it (the server's
  // usual case as a user service), so the journal holds the trace without a library.
  static void WriteToStandardError(std::string_view text);

 private:
  std::atomic<int32_t> flags_{kDefaultFlags};
  Sink sink_;
};

}  // namespace vexosrv
