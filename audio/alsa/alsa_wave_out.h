#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/wave_out_backend.h"

namespace audio {

// Output through alsa-lib. Device -1 is ALSA's "default"; devices 0 .. n-1 are
// the PCMs ALSA's name hints list as able to play, in the order it lists them.
class AlsaWaveOutBackend final : public WaveOutBackend {
 public:
  int DeviceCount() override;
  int Open(int32_t deviceId, const WaveFormatExtensible& format, std::unique_ptr<PcmSink>* sink) override;
  // Each listed PCM with the description of its name hint; "default" is the
  // primary device's entry.
  std::vector<OutputDevice> OutputDevices() override;
  std::string Name() const override { return "alsa"; }

  // The PCM names behind the device ids, as ALSA lists them now.
  static std::vector<std::string> PlaybackDeviceNames();
};

}  // namespace audio
