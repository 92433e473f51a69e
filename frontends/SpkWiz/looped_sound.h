#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {
class WaveOutBackend;
class WaveOutput;
}  // namespace audio

namespace spkwiz {

// A wave file played over and over in the background on the default output
// until another one (or none) is asked for. 16-bit PCM files only.
class LoopedSound {
 public:
  explicit LoopedSound(std::shared_ptr<audio::WaveOutBackend> backend);
  ~LoopedSound();

  // Stops what plays and starts `path` looped. An empty path only stops.
  // False (with *error) when the file cannot be read or the output refuses it.
  bool Play(const QString& path, QString* error = nullptr);
  void Stop();
  bool playing() const { return playing_; }
  const QString& current() const { return current_; }

  // The samples of a 16-bit PCM wave file and their format.
  struct Wave {
    uint32_t rate = 0;
    uint16_t channels = 0;
    std::vector<uint8_t> data;
  };
  static bool ReadWave(const QString& path, Wave* wave, QString* error);

 private:
  static int32_t Fill(void* context, uint8_t* buffer, int32_t byteCount);

  std::shared_ptr<audio::WaveOutBackend> backend_;
  std::unique_ptr<audio::WaveOutput> output_;
  std::mutex mutex_;  // the wave and position, shared with the output's thread
  Wave wave_;
  size_t position_ = 0;
  bool playing_ = false;
  QString current_;
};

}  // namespace spkwiz
