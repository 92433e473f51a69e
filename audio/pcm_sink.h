#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace audio {

// The one thing a back end provides: a device that takes interleaved frames at
// its own pace. A sink is made on the opener's thread and from then on used and
// destroyed on its stream's thread only; destroying it closes the device.
class PcmSink {
 public:
  virtual ~PcmSink() = default;

  // Hands over up to `bytes` bytes, a whole number of frames. Returns how many
  // bytes the device took (0 when it has no room now), or a negative errno when
  // the device can no longer play.
  virtual long Write(const uint8_t* data, size_t bytes) = 0;
  // Waits at most `timeout` for the device to have room: 0, or a negative errno
  // when the device can no longer play.
  virtual int Wait(std::chrono::milliseconds timeout) = 0;
  // Holds playback where it is, and lets it go on.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Throws away what the device has taken but not played yet.
  virtual void Drop() = 0;
  // Starts playing what it has taken even if that is less than the device
  // waits for before it starts by itself (a short sound played once).
  virtual void Start() {}
  // Whether the device still has sound to play.
  virtual bool Playing() { return false; }
};

}  // namespace audio
