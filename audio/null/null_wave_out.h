#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/wave_out_backend.h"

namespace audio {

// Output devices that play nothing but take samples at the stream's own rate,
// so a stream on a machine without sound keeps real time (ALSA's null device
// takes everything at once). Tests and demos pull the plug or freeze the
// devices to see how a stream copes with a device that goes away.
class NullWaveOutBackend final : public WaveOutBackend {
 public:
  explicit NullWaveOutBackend(int deviceCount = 1);

  int DeviceCount() override;
  int Open(int32_t deviceId, const WaveFormatExtensible& format, std::unique_ptr<PcmSink>* sink) override;
  std::string Name() const override { return "null"; }

  // Every device is gone: open streams fail with ENODEV, opening fails too.
  void Unplug();
  void Replug();
  // Open devices stop taking samples, without reporting anything.
  void Freeze(bool frozen);
  // Bytes taken by every device so far.
  uint64_t BytesPlayed() const;

  struct Controls {
    std::atomic<bool> unplugged{false};
    std::atomic<bool> frozen{false};
    std::atomic<uint64_t> bytesPlayed{0};
  };

 private:
  const int deviceCount_;
  std::shared_ptr<Controls> controls_ = std::make_shared<Controls>();
};

}  // namespace audio
