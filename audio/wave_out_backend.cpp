#include "audio/wave_out_backend.h"

#include <cstdlib>

#include "audio/alsa/alsa_wave_out.h"
#include "audio/null/null_wave_out.h"

namespace audio {

std::shared_ptr<WaveOutBackend> MakeWaveOutBackend(const std::string& name) {
  if (name == "alsa") return std::make_shared<AlsaWaveOutBackend>();
  if (name == "null") return std::make_shared<NullWaveOutBackend>();
  return nullptr;
}

std::shared_ptr<WaveOutBackend> WaveOutBackendFromEnvironment() {
  const char* name = std::getenv("BRIVANOR_AUDIO_BACKEND");
  if (name == nullptr || *name == '\0') return MakeWaveOutBackend("alsa");
  return MakeWaveOutBackend(name);
}

}  // namespace audio
