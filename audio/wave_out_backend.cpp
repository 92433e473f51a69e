/*
 * Maps a back-end name to an output service, reading that name from an environment variable, and
 * adds a service with no devices.
 */
#include "audio/wave_out_backend.h"

#include <cerrno>
#include <cstdlib>

#include "audio/alsa/alsa_wave_out.h"
#include "audio/null/null_wave_out.h"

namespace audio {

namespace {

// Sound output switched off: there are no devices, and the default does not open.
class NoDeviceWaveOutBackend final : public WaveOutBackend {
 public:
  int DeviceCount() override { return 0; }
  // Its device count of 0 leaves no id to open, and the default device fails as well.
  int Open(int32_t, const WaveFormatExtensible&, std::unique_ptr<PcmSink>*) override { return -ENODEV; }
  std::string Name() const override { return "none"; }
};

}  // namespace

std::shared_ptr<WaveOutBackend> MakeWaveOutBackend(const std::string& name) {
  if (name == "alsa") return std::make_shared<AlsaWaveOutBackend>();
  if (name == "null") return std::make_shared<NullWaveOutBackend>();
  if (name == "none") return std::make_shared<NoDeviceWaveOutBackend>();
  return nullptr;
}

std::shared_ptr<WaveOutBackend> WaveOutBackendFromEnvironment() {
  const char* name = std::getenv("BRIVANOR_AUDIO_BACKEND");
  // Unset and empty both choose ALSA; any other name goes through the same lookup, so an unknown
  // one yields null.
  if (name == nullptr || *name == '\0') return MakeWaveOutBackend("alsa");
  return MakeWaveOutBackend(name);
}

}  // namespace audio
