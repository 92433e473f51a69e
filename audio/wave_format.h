#pragma once

#include <array>
#include <cstdint>

namespace audio {

// The extensible wave format record a stream is opened with: container sizes
// in bytes, the valid bits inside each container, and which speakers the
// channels feed.
struct WaveFormatExtensible {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;  // container bits: 8 per container byte
  uint16_t extensionSize = 0;
  uint16_t validBitsPerSample = 0;
  uint32_t channelMask = 0;
  std::array<uint8_t, 16> subFormat{};  // a GUID in its wire byte order

  bool operator==(const WaveFormatExtensible&) const = default;
};

inline constexpr uint16_t kFormatTagExtensible = 0xFFFE;
inline constexpr uint16_t kExtensibleExtensionSize = 22;

inline constexpr uint32_t kSpeakerFrontLeft = 0x1;
inline constexpr uint32_t kSpeakerFrontRight = 0x2;
inline constexpr uint32_t kSpeakerFrontCenter = 0x4;
inline constexpr uint32_t kSpeakerLowFrequency = 0x8;
inline constexpr uint32_t kSpeakerBackLeft = 0x10;
inline constexpr uint32_t kSpeakerBackRight = 0x20;

// The standard integer-PCM sub-format, 00000001-0000-0010-8000-00AA00389B71,
// with its first three fields little-endian as the record stores them.
inline constexpr std::array<uint8_t, 16> kSubFormatPcm{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The record for a stream of `sampleRate` Hz (truncated toward zero),
// `bitsPerSample` valid bits in whole bytes and `channels` interleaved channels.
// Nonsense values are carried through as the record's field types wrap them;
// whether a back end can play the result is IsPlayable's question.
WaveFormatExtensible MakeWaveFormat(float sampleRate, int16_t bitsPerSample, int16_t channels);

// Bytes per sample container: (bits + 7) / 8.
int ContainerBytes(int16_t bitsPerSample);

// Whether the record describes interleaved integer PCM that a back end can
// play: the extensible tag, at least one channel, a rate of at least 1 Hz,
// containers of 1 to 4 bytes and a block of one container per channel.
bool IsPlayable(const WaveFormatExtensible& format);

}  // namespace audio
