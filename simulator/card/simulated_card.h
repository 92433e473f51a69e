// The simulated codec as a sound card: its mixer, what was last played on it
// (heard channel by channel) and what it records (a file's bytes, a tone, or
// silence). Streams reach it through the card server; people and tests
// through the control commands. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/card/card_mixer.h"
#include "simulator/card/played_signal.h"

namespace kdrv22a_sim {

class SimulatedCard {
 public:
  // --- the mixer ---
  template <class F>
  auto WithMixer(F&& f) {
    std::lock_guard lock(mutex_);
    return f(mixer_);
  }

  // --- playback: a new stream starts a new record of what was heard ---
  void BeginPlayback(uint32_t rate, uint32_t channels);
  void Played(const int16_t* samples, size_t frames);
  void EndPlayback();
  // The last playback stream: "none" or its frames, rate and channels, then a
  // line per channel.
  std::string DescribePlayback() const;
  PlayedSignal LastPlayback() const;

  // --- capture: every capture stream starts at the source's beginning ---
  // An empty string, or why the file cannot be used.
  std::string CaptureFile(const std::string& path);
  void CaptureTone(double hz, double db);
  void CaptureSilence();
  std::string DescribeCapture() const;
  void BeginCapture(uint32_t rate, uint32_t channels);
  // Fills `bytes` (whole signed 16-bit frames of the stream's format); after
  // the file's end, silence.
  void Capture(uint8_t* out, size_t bytes);

 private:
  enum class Source { kSilence, kFile, kTone };
  mutable std::mutex mutex_;
  CardMixer mixer_;
  PlayedSignal lastPlayback_;
  bool playing_ = false;
  bool anyPlayback_ = false;
  Source source_ = Source::kSilence;
  std::string capturePath_;
  std::vector<uint8_t> captureBytes_;
  double toneHz_ = 1000, toneDb_ = -20;
  uint32_t captureRate_ = 48000, captureChannels_ = 2;
  uint64_t capturePosition_ = 0;  // bytes of the file, or frames of the tone
};

}  // namespace kdrv22a_sim
