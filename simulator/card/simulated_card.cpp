/*
 * Holds the simulated card's playback record and capture source behind one mutex that every method
 * here takes. BeginPlayback replaces the PlayedSignal record that Played extends. The capture
 * setters pick a file, a tone or silence, and Capture fills each stream buffer from that source at
 * a position that BeginCapture resets.
 */
#include "simulator/card/simulated_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace kdrv22a_sim {
namespace {

// A capture file is held in memory whole; more than this is surely a mistake.
constexpr std::streamoff kMaxCaptureFile = 256LL << 20;

}  // namespace

void SimulatedCard::BeginPlayback(uint32_t rate, uint32_t channels) {
  std::lock_guard lock(mutex_);
  lastPlayback_ = PlayedSignal(rate, channels);
  // anyPlayback_ stays set after EndPlayback, so the last stream is still described.
  playing_ = anyPlayback_ = true;
}

void SimulatedCard::Played(const int16_t* samples, size_t frames) {
  std::lock_guard lock(mutex_);
  lastPlayback_.Add(samples, frames);
}

void SimulatedCard::EndPlayback() {
  std::lock_guard lock(mutex_);
  playing_ = false;
}

std::string SimulatedCard::DescribePlayback() const {
  std::lock_guard lock(mutex_);
  if (!anyPlayback_) return "playback: none\n";
  return std::string(playing_ ? "playback (playing): " : "playback: ") + lastPlayback_.Describe();
}

PlayedSignal SimulatedCard::LastPlayback() const {
  std::lock_guard lock(mutex_);
  return lastPlayback_;
}

std::string SimulatedCard::CaptureFile(const std::string& path) {
  // Opening at the end lets tellg give the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "cannot read " + path;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxCaptureFile) return path + " is larger than 256 MiB";
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (!in) return "cannot read " + path;
  // The file is read before locking, so streams keep capturing from the old source until the new
  // bytes are complete.
  std::lock_guard lock(mutex_);
  source_ = Source::kFile;
  capturePath_ = path;
  captureBytes_ = std::move(bytes);
  return {};
}

void SimulatedCard::CaptureTone(double hz, double db) {
  std::lock_guard lock(mutex_);
  source_ = Source::kTone;
  toneHz_ = hz;
  toneDb_ = db;
}

void SimulatedCard::CaptureSilence() {
  std::lock_guard lock(mutex_);
  source_ = Source::kSilence;
}

std::string SimulatedCard::DescribeCapture() const {
  std::lock_guard lock(mutex_);
  switch (source_) {
    case Source::kFile:
      return "capture: file " + capturePath_ + " (" + std::to_string(captureBytes_.size()) + " bytes)\n";
    case Source::kTone: {
      char text[80];
      std::snprintf(text, sizeof text, "capture: tone %.1f Hz at %.1f dBFS\n", toneHz_, toneDb_);
      return text;
    }
    case Source::kSilence: break;
  }
  return "capture: silence\n";
}

void SimulatedCard::BeginCapture(uint32_t rate, uint32_t channels) {
  std::lock_guard lock(mutex_);
  captureRate_ = rate;
  captureChannels_ = channels;
  // Each capture stream begins at the file's first byte or at the tone's phase zero.
  capturePosition_ = 0;
}

void SimulatedCard::Capture(uint8_t* out, size_t bytes) {
  std::lock_guard lock(mutex_);
  // Zeroing first yields silence for the silence source, for a zero rate, for a trailing partial
  // frame and for anything past the file's end.
  std::memset(out, 0, bytes);
  if (source_ == Source::kFile) {
    if (capturePosition_ < captureBytes_.size()) {
      const size_t n = std::min<size_t>(bytes, captureBytes_.size() - static_cast<size_t>(capturePosition_));
      std::memcpy(out, captureBytes_.data() + capturePosition_, n);
    }
    // The file position counts bytes and keeps growing past the end, so later buffers stay silent.
    capturePosition_ += bytes;
    return;
  }
  const size_t frameBytes = 2 * static_cast<size_t>(captureChannels_);
  const size_t frames = frameBytes == 0 ? 0 : bytes / frameBytes;
  if (source_ == Source::kTone && captureRate_ > 0) {
    // dBFS to linear: -20 dB gives 32767 x 0.1, about 3277.
    const double amplitude = 32767.0 * std::pow(10.0, toneDb_ / 20.0);
    for (size_t f = 0; f < frames; ++f) {
      // Time counts frames since BeginCapture, so the sine carries on across buffers without a
      // jump.
      const double t = static_cast<double>(capturePosition_ + f) / captureRate_;
      const auto sample =
          static_cast<int16_t>(std::lround(std::clamp(amplitude * std::sin(2 * std::numbers::pi * toneHz_ * t),
                                                      -32768.0, 32767.0)));
      // Every channel gets the same sample, in native byte order.
      for (size_t c = 0; c < captureChannels_; ++c) std::memcpy(out + f * frameBytes + 2 * c, &sample, 2);
    }
  }
  capturePosition_ += frames;
}

}  // namespace kdrv22a_sim
