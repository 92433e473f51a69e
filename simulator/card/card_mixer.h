// The simulated card's mixer: named controls with a range and one value per
// channel, as ALSA's control interface shows them. The ranges can be changed
// (even made empty or inverted) so that clients can be tried against a
// badly described control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kdrv22a_sim {

struct MixerControl {
  std::string name;  // "Master Playback Volume", ALSA's naming
  bool boolean = false;
  int32_t min = 0;
  int32_t max = 1;
  std::vector<int32_t> values;  // one per channel
};

class CardMixer {
 public:
  // The codec's controls at their power-on values.
  CardMixer();

  const std::vector<MixerControl>& controls() const { return controls_; }
  std::optional<size_t> Find(const std::string& name) const;
  // Sets every channel at once, or nothing: a value outside the control's range
  // (or a count that is not the control's) changes nothing and says why.
  std::string Set(size_t index, const std::vector<int32_t>& values);
  void SetRange(size_t index, int32_t min, int32_t max);

 private:
  std::vector<MixerControl> controls_;
};

}  // namespace kdrv22a_sim
