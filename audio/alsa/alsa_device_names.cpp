#include <alsa/asoundlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/alsa/alsa_quiet.h"
#include "audio/alsa/alsa_wave_out.h"

namespace audio {

namespace {

std::string TakeHint(const void* hint, const char* id) {
  char* value = snd_device_name_get_hint(hint, id);
  std::string text = value != nullptr ? value : "";
  std::free(value);
  return text;
}

}  // namespace

std::vector<std::string> AlsaWaveOutBackend::PlaybackDeviceNames() {
  std::vector<std::string> names;
  void** hints = nullptr;
  QuietAlsaLibrary();
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return names;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    // No direction means both.
    const std::string direction = TakeHint(*hint, "IOID");
    if (!direction.empty() && direction != "Output") continue;
    std::string name = TakeHint(*hint, "NAME");
    if (!name.empty()) names.push_back(std::move(name));
  }
  snd_device_name_free_hint(hints);
  return names;
}

int AlsaWaveOutBackend::DeviceCount() { return static_cast<int>(PlaybackDeviceNames().size()); }

}  // namespace audio
