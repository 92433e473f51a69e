/*
 * Lists ALSA's PCM name hints that can play back, meaning those whose direction is Output or
 * unstated. It turns them into plain device names, or into numbered output devices with
 * descriptions, for the wave output backend. Numbers follow the hint order.
 */
#include <alsa/asoundlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/alsa/alsa_quiet.h"
#include "audio/alsa/alsa_wave_out.h"

namespace audio {

namespace {

// The hint string belongs to the caller and is freed here; a missing hint reads as empty.
std::string TakeHint(const void* hint, const char* id) {
  char* value = snd_device_name_get_hint(hint, id);
  std::string text = value != nullptr ? value : "";
  std::free(value);
  return text;
}

struct PlaybackHint {
  std::string name;
  std::string description;
};

std::vector<PlaybackHint> PlaybackHints() {
  std::vector<PlaybackHint> found;
  void** hints = nullptr;
  QuietAlsaLibrary();
  // A failed hint query gives an empty list, so DeviceCount is 0.
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return found;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    // No direction means both.
    const std::string direction = TakeHint(*hint, "IOID");
    if (!direction.empty() && direction != "Output") continue;
    std::string name = TakeHint(*hint, "NAME");
    // Entries without a name are dropped; a missing description stays empty.
    if (!name.empty()) found.push_back({std::move(name), TakeHint(*hint, "DESC")});
  }
  snd_device_name_free_hint(hints);
  return found;
}

}  // namespace

std::vector<std::string> AlsaWaveOutBackend::PlaybackDeviceNames() {
  std::vector<std::string> names;
  for (PlaybackHint& hint : PlaybackHints()) names.push_back(std::move(hint.name));
  return names;
}

std::vector<OutputDevice> AlsaWaveOutBackend::OutputDevices() {
  std::vector<OutputDevice> devices;
  int32_t id = 0;
  for (PlaybackHint& hint : PlaybackHints()) {
    // The counter also advances past "default": hints default, hw:0 and pulse give ids -1, 1 and
    // 2.
    devices.push_back({hint.name == "default" ? -1 : id, std::move(hint.description)});
    ++id;
  }
  return devices;
}

// Each call queries ALSA again, and the count includes the "default" entry.
int AlsaWaveOutBackend::DeviceCount() { return static_cast<int>(PlaybackDeviceNames().size()); }

}  // namespace audio
