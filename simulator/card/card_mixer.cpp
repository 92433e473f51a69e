/*
 * Holds the codec's mixer controls and applies changes to them. The constructor builds a fixed
 * list of stereo and mono controls. Set refuses a whole write if the channel count or any single
 * value does not fit, so a control is never left half changed. SetRange replaces a control's
 * limits without checking them, and later Set calls are judged against the new limits.
 */
#include "simulator/card/card_mixer.h"

namespace kdrv22a_sim {
namespace {

// Integer controls always start at min 0 with every channel at the same value; for example,
// Volume("Mic Playback Volume", 31, 16, 1) gives one channel holding 16 within 0..31.
MixerControl Volume(std::string name, int32_t max, int32_t value, size_t channels = 2) {
  return {std::move(name), false, 0, max, std::vector<int32_t>(channels, value)};
}

MixerControl Switch(std::string name, int32_t on, size_t channels = 2) {
  return {std::move(name), true, 0, 1, std::vector<int32_t>(channels, on)};
}

}  // namespace

// The codec's analog mixer: a 5-bit master, 5-bit inputs mixed into it and a
// 4-bit record gain.
CardMixer::CardMixer()
    : controls_{
          Volume("Master Playback Volume", 31, 24), Switch("Master Playback Switch", 1),
          Volume("PCM Playback Volume", 31, 24),    Switch("PCM Playback Switch", 1),
          Volume("Line Playback Volume", 31, 16),   Switch("Line Playback Switch", 0),
          Volume("Mic Playback Volume", 31, 16, 1), Switch("Mic Playback Switch", 0, 1),
          Volume("CD Playback Volume", 31, 16),     Switch("CD Playback Switch", 0),
          Volume("Capture Volume", 15, 8),          Switch("Capture Switch", 1),
      } {}

// Names are matched exactly, case included, and the first matching index is returned.
std::optional<size_t> CardMixer::Find(const std::string& name) const {
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].name == name) return i;
  }
  return std::nullopt;
}

// An empty string means the values were stored; any other text is the reason nothing changed.
std::string CardMixer::Set(size_t index, const std::vector<int32_t>& values) {
  if (index >= controls_.size()) return "no control " + std::to_string(index);
  MixerControl& control = controls_[index];
  if (values.size() != control.values.size()) {
    return control.name + " has " + std::to_string(control.values.size()) + " channel(s)";
  }
  for (int32_t v : values) {
    // After an inverted range such as min 5, max 2, every value fails this test, so the control
    // cannot be set until its range is restored.
    if (v < control.min || v > control.max) {
      return control.name + ": " + std::to_string(v) + " is outside " + std::to_string(control.min) + ".." +
             std::to_string(control.max);
    }
  }
  control.values = values;
  return {};
}

// An index past the end is ignored silently. Values already stored are left as they are, even if
// they now lie outside the new range.
void CardMixer::SetRange(size_t index, int32_t min, int32_t max) {
  if (index < controls_.size()) {
    controls_[index].min = min;
    controls_[index].max = max;
  }
}

}  // namespace kdrv22a_sim
