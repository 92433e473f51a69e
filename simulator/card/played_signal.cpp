/*
 * Measures each channel of a playback stream without keeping samples. Add folds interleaved frames
 * into running per-channel sums, zero-crossing positions and the last sample. Channels turns those
 * figures into a level and a frequency, and Describe formats them as text. Frame positions count
 * from the first Add, so crossings that span two calls are still found.
 */
#include "simulator/card/played_signal.h"

#include <cmath>
#include <cstdio>

namespace kdrv22a_sim {

PlayedSignal::PlayedSignal(uint32_t rate, uint32_t channels) : rate_(rate), channels_(channels) {}

void PlayedSignal::Add(const int16_t* samples, size_t frames) {
  const size_t count = channels_.size();
  for (size_t f = 0; f < frames; ++f) {
    // The position is absolute across calls, and previous carries over from the last call.
    const double position = static_cast<double>(frames_ + f);
    for (size_t c = 0; c < count; ++c) {
      Channel& ch = channels_[c];
      const int16_t s = samples[f * count + c];
      ch.sumSquares += static_cast<double>(s) * s;
      ch.anySound = ch.anySound || s != 0;
      // A rising crossing lies between the last negative sample and this one.
      if (ch.previous < 0 && s >= 0 && (frames_ + f) > 0) {
        // Linear interpolation: with previous at -100, s at 300 and position 10, at = 9 + 100/400
        // = 9.25.
        const double at = position - 1.0 + (-ch.previous) / static_cast<double>(s - ch.previous);
        if (ch.risingCrossings == 0) ch.firstCrossing = at;
        ch.lastCrossing = at;
        ++ch.risingCrossings;
      }
      ch.previous = s;
    }
  }
  frames_ += frames;
}

std::vector<ChannelSound> PlayedSignal::Channels() const {
  std::vector<ChannelSound> out;
  for (const Channel& ch : channels_) {
    ChannelSound sound;
    sound.silent = !ch.anySound;
    if (ch.anySound && frames_ > 0) {
      // A constant 16384 gives an RMS of 16384 and 20·log10(0.5), about -6.0 dBFS.
      const double rms = std::sqrt(ch.sumSquares / static_cast<double>(frames_));
      sound.levelDbfs = 20.0 * std::log10(rms / 32768.0);
    }
    // There are crossings−1 periods between the first and last crossing; for example, 11 crossings
    // spanning 480 frames at 48000 Hz give 10·48000/480 = 1000 Hz.
    if (ch.risingCrossings >= 2 && ch.lastCrossing > ch.firstCrossing) {
      sound.frequencyHz =
          static_cast<double>(ch.risingCrossings - 1) * rate_ / (ch.lastCrossing - ch.firstCrossing);
    }
    out.push_back(sound);
  }
  return out;
}

std::string PlayedSignal::Describe() const {
  std::string text = std::to_string(frames_) + " frames at " + std::to_string(rate_) + " Hz, " +
                     std::to_string(channels_.size()) + " channels\n";
  const std::vector<ChannelSound> sounds = Channels();
  for (size_t c = 0; c < sounds.size(); ++c) {
    // snprintf truncates a line longer than 95 characters rather than overrunning the buffer.
    char line[96];
    if (sounds[c].silent) {
      std::snprintf(line, sizeof line, "channel %zu: silent\n", c);
    } else {
      std::snprintf(line, sizeof line, "channel %zu: %.1f dBFS, %.1f Hz\n", c, sounds[c].levelDbfs,
                    sounds[c].frequencyHz);
    }
    text += line;
  }
  return text;
}

}  // namespace kdrv22a_sim
