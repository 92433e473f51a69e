#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/pcm_sink.h"
#include "audio/wave_format.h"

namespace audio {

// An output device as the service lists it, for choosing one by description.
struct OutputDevice {
  int32_t id = -1;  // -1: the primary (default) device's own entry
  std::string description;
};

// An audio output service: the numbered output devices and a way to open one.
// Shared by every wave output of a process; its members may be called from any
// thread.
class WaveOutBackend {
 public:
  virtual ~WaveOutBackend() = default;

  // How many output devices there are now; ids run 0 .. count - 1.
  virtual int DeviceCount() = 0;
  // Opens device `deviceId` (-1: the system's default device) for `format`.
  // Returns 0 with *sink set, or a negative errno.
  virtual int Open(int32_t deviceId, const WaveFormatExtensible& format, std::unique_ptr<PcmSink>* sink) = 0;
  // The devices with their descriptions, in the service's order; none by default.
  virtual std::vector<OutputDevice> OutputDevices() { return {}; }
  // "alsa", "null", "none": for traces and documentation.
  virtual std::string Name() const = 0;
};

// The back end named `name`, or null for an unknown name: "alsa", "null", or
// "none" (no devices at all: every stream fails to open, so Start reports it).
std::shared_ptr<WaveOutBackend> MakeWaveOutBackend(const std::string& name);
// The back end that the environment variable BRIVANOR_AUDIO_BACKEND names,
// ALSA when it is unset or empty; nullptr for a name it does not know.
std::shared_ptr<WaveOutBackend> WaveOutBackendFromEnvironment();

}  // namespace audio
