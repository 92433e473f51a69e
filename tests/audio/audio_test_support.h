// Fill routines and helpers shared by the audio tests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "audio/oscillator.h"
#include "automation/error_info.h"
#include "automation/status.h"

namespace audio_test {

// Polls `done` until it holds or `timeout` passes; the stream tests wait for
// completions this way instead of sleeping a fixed time.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A failure with its description, as a client would see it.
struct Failure {
  int32_t status;
  std::string text;
  bool operator==(const Failure&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << std::hex << f.status << " " << f.text;
}
inline Failure Take(automation::Status s) { return {static_cast<int32_t>(s), automation::TakeErrorInfo()}; }

// The wave output's failures, each with DISP_E_EXCEPTION.
inline const Failure kNoFill{static_cast<int32_t>(0x80020009), "Preroll error: No fill routine."};
inline const Failure kStartPrerollFailed{static_cast<int32_t>(0x80020009), "Start error: Error in Preroll."};
inline const Failure kStartRestartFailed{static_cast<int32_t>(0x80020009), "Start error: Error in waveOutRestart."};

// Counts its calls and fills each block with the call number.
struct CountingFill {
  static int32_t Fill(void* context, uint8_t* buffer, int32_t bytes) {
    auto* self = static_cast<CountingFill*>(context);
    std::memset(buffer, self->calls.fetch_add(1) & 0xFF, static_cast<size_t>(bytes));
    return bytes;
  }
  std::atomic<int> calls{0};
};

// Fills through an oscillator and keeps a copy of every block, in order.
class RecordingFill {
 public:
  explicit RecordingFill(audio::Oscillator& oscillator) : oscillator_(oscillator) {}

  static int32_t Fill(void* context, uint8_t* buffer, int32_t bytes) {
    auto* self = static_cast<RecordingFill*>(context);
    const int32_t written = self->oscillator_.FillBuffer(buffer, bytes);
    std::lock_guard lock(self->mutex_);
    self->blocks_.emplace_back(buffer, buffer + bytes);
    return written;
  }

  size_t Count() {
    std::lock_guard lock(mutex_);
    return blocks_.size();
  }
  std::vector<std::vector<uint8_t>> Blocks() {
    std::lock_guard lock(mutex_);
    return blocks_;
  }

 private:
  audio::Oscillator& oscillator_;
  std::mutex mutex_;
  std::vector<std::vector<uint8_t>> blocks_;
};

// The sample at `p` in the encoding of `bits` valid bits, as the fill wrote it:
// 8-bit samples unsigned, the others signed; 20-bit samples shifted back down.
inline int32_t Sample(const uint8_t* p, int bits) {
  switch (bits) {
    case 8: return p[0];
    case 16: return static_cast<int16_t>(p[0] | p[1] << 8);
    case 20:
    case 24: {
      int32_t v = p[0] | p[1] << 8 | p[2] << 16;
      if (v & 0x800000) v -= 0x1000000;
      return bits == 20 ? v >> 4 : v;
    }
    case 32: return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    default: return 0;
  }
}

}  // namespace audio_test
