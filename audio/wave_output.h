#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/auto_reset_event.h"
#include "audio/wave_format.h"
#include "audio/wave_header.h"
#include "audio/wave_out_backend.h"
#include "audio/wave_stream.h"
#include "automation/status.h"

namespace audio {

// Writes `byteCount` bytes of samples into `buffer`; called with the context it
// was registered with. Returns the bytes it was asked for, or 0 when it wrote
// nothing. It runs on the stream's thread with the output's lock held, so it
// may read the stream fields but must not call the output's other members.
using FillRoutine = int32_t (*)(void* context, uint8_t* buffer, int32_t byteCount);

// A wave output: four blocks in flight on one output device, each refilled by
// the fill routine as soon as the device has played it. The members follow the
// engine's WaveOut object one for one.
//
// Threads: the members are called from the owner's thread; refills run on the
// stream's own thread. The stream fields are atomics read live by the fill, and
// everything a refill touches is held under one lock that no member keeps while
// it waits for the device, so Stop can wait for the close without deadlock and
// no refill runs once Stop has returned.
class WaveOutput final : private WaveStreamListener {
 public:
  static constexpr int kBufferCount = 4;
  static constexpr int32_t kBufferBytes = 16384;
  static constexpr std::chrono::milliseconds kCloseWait{100};
  // What opening answers when the device cannot be opened; preroll goes on without it.
  static constexpr int32_t kOpenFailed = 4;

  explicit WaveOutput(std::shared_ptr<WaveOutBackend> backend,
                      std::chrono::milliseconds stallLimit = WaveStream::kDefaultStallLimit);
  // Stops, waits for every stream it opened to finish, frees the buffers.
  ~WaveOutput();
  WaveOutput(const WaveOutput&) = delete;
  WaveOutput& operator=(const WaveOutput&) = delete;

  // Opens the device if needed and queues four freshly filled blocks, paused.
  // Fails with DISP_E_EXCEPTION "Preroll error: No fill routine." when none is set.
  automation::Status Preroll();
  // Prerolls if needed and lets the device play. DISP_E_EXCEPTION with
  // "Start error: Error in Preroll." or "Start error: Error in waveOutRestart.".
  automation::Status Start();
  // Stops refilling and holds the device. Always succeeds.
  automation::Status Pause();
  // Refills again and lets a held device play again. Always succeeds.
  automation::Status Resume();
  // Discards every block, closes the device and waits at most kCloseWait for
  // it to report the close. Always succeeds.
  automation::Status Stop();

  // Stream fields; they take effect at the next open.
  float SampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
  void SetSampleRate(float value) { sampleRate_.store(value, std::memory_order_relaxed); }
  int16_t BitsPerSample() const { return bitsPerSample_.load(std::memory_order_relaxed); }
  void SetBitsPerSample(int16_t value) { bitsPerSample_.store(value, std::memory_order_relaxed); }
  int16_t NumChannels() const { return numChannels_.load(std::memory_order_relaxed); }
  void SetNumChannels(int16_t value) { numChannels_.store(value, std::memory_order_relaxed); }
  float Duration() const { return duration_.load(std::memory_order_relaxed); }
  void SetDuration(float value) { duration_.store(value, std::memory_order_relaxed); }
  // The connected oscillator's frame counter; it survives Stop and Start.
  int32_t TotalSamples() const { return totalSamples_.load(std::memory_order_relaxed); }
  void SetTotalSamples(int32_t value) { totalSamples_.store(value, std::memory_order_relaxed); }

  int32_t DeviceID() const { return deviceId_.load(std::memory_order_relaxed); }
  // Takes any value below the back end's device count (so every negative one);
  // E_INVALIDARG otherwise, with nothing changed.
  automation::Status SetDeviceID(int32_t value);

  void SetFillRoutine(FillRoutine fill, void* context);
  // Forgets the fill routine if `context` is still the one it was set with.
  void ClearFillRoutine(const void* context);

  bool IsRunning() const { return running_.load(); }
  bool IsOpened() const;
  bool IsPrerolled() const;
  // The format of the last successful open.
  WaveFormatExtensible Format() const;
  // S_OK, or the failure that ended the open stream (its device went away or
  // stopped taking samples), as 0x8007 and the errno.
  automation::Status StreamError() const;

 private:
  // Open as the preroll runs it: buffers, format, device, paused. mutex_ held.
  automation::Status OpenLocked();
  // Fills block `index` and, when the device is open, queues it. mutex_ held.
  void FillAndQueueLocked(int index);
  // Destroys the streams whose close was not waited for; never with mutex_ held.
  void ReapClosedStreams();

  void BufferDone(WaveStream& stream, WaveHeader& header) override;
  void StreamFailed(WaveStream& stream, int error) override;
  void StreamClosed(WaveStream& stream) override;

  const std::shared_ptr<WaveOutBackend> backend_;
  const std::chrono::milliseconds stallLimit_;

  std::atomic<bool> running_{false};
  std::atomic<float> sampleRate_{44100.0f};
  std::atomic<int16_t> bitsPerSample_{16};
  std::atomic<int16_t> numChannels_{2};
  std::atomic<float> duration_{0.0f};
  std::atomic<int32_t> totalSamples_{0};
  std::atomic<int32_t> deviceId_{-1};
  AutoResetEvent closed_;

  mutable std::mutex mutex_;
  bool opened_ = false;
  bool prerolled_ = false;
  FillRoutine fill_ = nullptr;
  void* fillContext_ = nullptr;
  WaveFormatExtensible format_{};
  std::array<std::unique_ptr<uint8_t[]>, kBufferCount> buffers_;
  std::array<WaveHeader, kBufferCount> headers_{};
  int next_ = 0;
  std::unique_ptr<WaveStream> stream_;
  std::vector<std::unique_ptr<WaveStream>> closing_;  // closed, their thread not yet joined
  int32_t streamError_ = 0;  // a plain number, so race checkers see its reads and writes
};

// The status of a system error number: 0x8007 in the high half, the number in
// the low half; numbers of 0 or less pass through unchanged.
automation::Status StatusFromErrno(int error);

}  // namespace audio
