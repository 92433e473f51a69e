#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "VexoSrv/hardware/hardware_context.h"

namespace audio {
class SystemMixer;
class WaveOutBackend;
}

namespace vexosrv {

// What the sound streams and the mixer need from their owner, beyond the
// hardware's services.
class StreamsContext : public HardwareContext {
 public:
  // A trace text in one of the server's printf formats (up to three integers),
  // kept when the trace flags share a bit with `levelMask`.
  virtual void Trace(int32_t levelMask, const char* format, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0) = 0;
  // The process's sound output service, which numbers the output devices and
  // opens them; null when there is none (the owner has gone), and a wave output
  // then has no devices.
  virtual std::shared_ptr<audio::WaveOutBackend> AudioBackend() = 0;
  // The platform's mixer; null when there is none (the mixer objects then find
  // no mixer devices).
  virtual std::shared_ptr<audio::SystemMixer> Mixer() { return nullptr; }
  // Sends the driver's plug-in control request `code` (IOCTL_PLUGIN_GET_CTRLS
  // or IOCTL_PLUGIN_SET_CTRLS) with the 16-byte block as input and output: a
  // read fills it. 0, or non-zero when there is no driver or it refuses (the
  // block is then left as it was).
  virtual int PluginControls(uint32_t code, std::array<uint8_t, 16>* block) { return -1; }
};

}  // namespace vexosrv
