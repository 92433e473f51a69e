/*
 * Simulates output devices: each opened sink is a small byte buffer that empties at the stream's
 * average byte rate, timed on the steady clock. Write adds whole blocks that fit, Wait sleeps
 * until a block of room is free, and each first calls Drain to bring the level up to date. The
 * backend and all its sinks share one Controls object, so Unplug and Freeze reach open sinks at
 * once.
 */
#include "audio/null/null_wave_out.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace audio {

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// A device of a few milliseconds of buffer that drains at the stream's byte
// rate while it is not paused.
class NullPcmSink final : public PcmSink {
 public:
  // Capacity is a fiftieth of a second of audio, but at least one block: 48 kHz 16-bit stereo
  // gives 192000 / 50 = 3840 bytes.
  NullPcmSink(const WaveFormatExtensible& format, std::shared_ptr<NullWaveOutBackend::Controls> controls)
      : bytesPerSecond_(format.avgBytesPerSec),
        blockAlign_(format.blockAlign),
        capacity_(std::max<double>(blockAlign_, format.avgBytesPerSec / 50.0)),
        controls_(std::move(controls)) {}

  long Write(const uint8_t*, size_t bytes) override {
    if (controls_->unplugged) return -ENODEV;
    Drain();
    const double room = capacity_ - held_;
    size_t take = std::min<size_t>(bytes, room > 0 ? static_cast<size_t>(room) : 0);
    // Only whole blocks are taken: with 3 bytes of room and 4-byte frames, nothing is.
    take -= take % blockAlign_;
    held_ += static_cast<double>(take);
    controls_->bytesPlayed += take;
    return static_cast<long>(take);
  }

  int Wait(std::chrono::milliseconds timeout) override {
    if (controls_->unplugged) return -ENODEV;
    Drain();
    // A write needs room for one block; a full 3840-byte buffer with 4-byte blocks misses 4 bytes,
    // about 21 microseconds at 192000 bytes/s.
    const double missing = held_ + blockAlign_ - capacity_;
    if (missing <= 0) return 0;
    auto sleep = std::chrono::duration_cast<Clock::duration>(Seconds(missing / bytesPerSecond_));
    std::this_thread::sleep_for(std::min<Clock::duration>(sleep, timeout));
    return controls_->unplugged ? -ENODEV : 0;
  }

  void Pause() override {
    Drain();
    paused_ = true;
  }

  void Resume() override {
    paused_ = false;
    // Without this, the first drain after resuming would count the paused span as played.
    last_ = Clock::now();
  }

  void Drop() override {
    held_ = 0;
    last_ = Clock::now();
  }

  bool Playing() override {
    Drain();
    return held_ > 0 && !paused_;
  }

 private:
  void Drain() {
    const Clock::time_point now = Clock::now();
    if (!paused_ && !controls_->frozen) {
      // When frozen, the clock still moves but nothing drains, so frozen time is lost rather than
      // caught up.
      held_ = std::max(0.0, held_ - Seconds(now - last_).count() * bytesPerSecond_);
    }
    last_ = now;
  }

  const double bytesPerSecond_;
  const uint16_t blockAlign_;
  const double capacity_;
  std::shared_ptr<NullWaveOutBackend::Controls> controls_;
  double held_ = 0;
  bool paused_ = false;
  Clock::time_point last_ = Clock::now();
};

}  // namespace

NullWaveOutBackend::NullWaveOutBackend(int deviceCount) : deviceCount_(deviceCount) {}

int NullWaveOutBackend::DeviceCount() { return controls_->unplugged ? 0 : deviceCount_; }

int NullWaveOutBackend::Open(int32_t deviceId, const WaveFormatExtensible& format, std::unique_ptr<PcmSink>* sink) {
  if (controls_->unplugged) return -ENODEV;
  if (deviceId != -1 && (deviceId < 0 || deviceId >= deviceCount_)) return -ENODEV;
  if (!IsPlayable(format)) return -EINVAL;
  *sink = std::make_unique<NullPcmSink>(format, controls_);
  return 0;
}

void NullWaveOutBackend::Unplug() { controls_->unplugged = true; }

void NullWaveOutBackend::Replug() { controls_->unplugged = false; }

void NullWaveOutBackend::Freeze(bool frozen) { controls_->frozen = frozen; }

uint64_t NullWaveOutBackend::BytesPlayed() const { return controls_->bytesPlayed; }

}  // namespace audio
