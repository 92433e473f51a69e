// What a playback stream sounded like, channel by channel: its level and the
// frequency of its main tone, measured as the samples arrive (no history kept),
// so that a test can hear whether a tone came out of the right channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kdrv22a_sim {

struct ChannelSound {
  bool silent = true;         // every sample was 0
  double levelDbfs = -200.0;  // RMS against full scale (a full-scale square wave is 0 dBFS)
  double frequencyHz = 0.0;   // from the rising zero crossings; 0 when there are fewer than two
};

class PlayedSignal {
 public:
  PlayedSignal() = default;
  PlayedSignal(uint32_t rate, uint32_t channels);

  // Interleaved signed 16-bit frames; a partial frame at the end is ignored.
  void Add(const int16_t* samples, size_t frames);

  uint32_t rate() const { return rate_; }
  uint32_t channels() const { return static_cast<uint32_t>(channels_.size()); }
  uint64_t frames() const { return frames_; }
  std::vector<ChannelSound> Channels() const;
  // "48000 frames at 48000 Hz, 2 channels\nchannel 0: -12.0 dBFS, 1000.0 Hz\nchannel 1: silent\n"
  std::string Describe() const;

 private:
  struct Channel {
    double sumSquares = 0;
    bool anySound = false;
    int16_t previous = 0;
    uint64_t risingCrossings = 0;
    double firstCrossing = 0;  // frame position, interpolated between samples
    double lastCrossing = 0;
  };
  uint32_t rate_ = 0;
  uint64_t frames_ = 0;
  std::vector<Channel> channels_;
};

}  // namespace kdrv22a_sim
