/*
 * Builds the extensible PCM format record, rounding sample bits up to whole container bytes, and
 * checks whether a record is one a back end can play.
 */
#include "audio/wave_format.h"

#include <cmath>
#include <limits>

namespace audio {

namespace {

// Truncation toward zero that stays defined for rates no stream has.
uint32_t TruncatedRate(float rate) {
  // Rates below 1, negatives and NaN fail this test and give 0; the cap keeps the float-to-integer
  // conversion in range, where it is defined.
  if (!(rate >= 1.0f)) return 0;  // also NaN
  if (rate >= static_cast<float>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(rate);
}

}  // namespace

int ContainerBytes(int16_t bitsPerSample) { return (bitsPerSample + 7) / 8; }

WaveFormatExtensible MakeWaveFormat(float sampleRate, int16_t bitsPerSample, int16_t channels) {
  const int bytes = ContainerBytes(bitsPerSample);
  WaveFormatExtensible f;
  f.formatTag = kFormatTagExtensible;
  f.channels = static_cast<uint16_t>(channels);
  f.samplesPerSec = TruncatedRate(sampleRate);
  f.blockAlign = static_cast<uint16_t>(bytes * channels);
  // For 44100 Hz, 16 bits and 2 channels: 2-byte containers, blockAlign 4 and 176400 bytes per
  // second.
  f.avgBytesPerSec = static_cast<uint32_t>(bytes * channels) * f.samplesPerSec;
  f.bitsPerSample = static_cast<uint16_t>(8 * bytes);
  f.extensionSize = kExtensibleExtensionSize;
  f.validBitsPerSample = static_cast<uint16_t>(bitsPerSample);
  f.channelMask = kSpeakerFrontLeft | kSpeakerFrontRight;
  if (channels > 2) f.channelMask |= kSpeakerBackLeft | kSpeakerBackRight;
  // Six channels give mask 0x3F: the front pair, the back pair, centre and low frequency.
  if (channels > 4) f.channelMask |= kSpeakerFrontCenter | kSpeakerLowFrequency;
  f.subFormat = kSubFormatPcm;
  return f;
}

bool IsPlayable(const WaveFormatExtensible& format) {
  const int bytes = format.bitsPerSample / 8;
  return format.formatTag == kFormatTagExtensible && format.channels >= 1 && format.channels <= 64 &&
         format.samplesPerSec >= 1 && format.bitsPerSample % 8 == 0 && bytes >= 1 && bytes <= 4 &&
         format.blockAlign == bytes * format.channels;
}

}  // namespace audio
