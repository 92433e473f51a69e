/*
 * Turns a device id into an ALSA PCM name and opens that PCM as a sink.
 */
#include "audio/alsa/alsa_wave_out.h"

#include <cerrno>

#include "audio/alsa/alsa_pcm_sink.h"

namespace audio {

int AlsaWaveOutBackend::Open(int32_t deviceId, const WaveFormatExtensible& format, std::unique_ptr<PcmSink>* sink) {
  if (deviceId == -1) return AlsaPcmSink::Open("default", format, sink);
  // The list is fetched on every open, so an id means whatever PCM is at that index now.
  const std::vector<std::string> names = PlaybackDeviceNames();
  if (deviceId < 0 || deviceId >= static_cast<int32_t>(names.size())) return -ENODEV;
  return AlsaPcmSink::Open(names[static_cast<size_t>(deviceId)], format, sink);
}

}  // namespace audio
