// The passthrough engine's formats and ring geometry: the 20-entry format table
// (five rates by four sample layouts) and the block rule.
#pragma once

#include <cstdint>

namespace brvservice {

// The 18-byte PCM format record.
struct WaveFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;
};

inline constexpr int kFormatCount = 20;

// Index 0..19: rate by index % 5 (48000, 44100, 22050, 11025, 8000), layout by
// index / 5 (16-bit stereo, 16-bit mono, 8-bit stereo, 8-bit mono).
WaveFormat FormatFromIndex(int index);

// Bytes per block (one eighth of a second from 32768 bytes per second up, else
// 4096, cut to whole frames), and the rings: capture four blocks, output two.
struct RingGeometry {
  uint32_t block = 0;
  uint32_t capture = 0;
  uint32_t output = 0;
};
RingGeometry GeometryFor(const WaveFormat& format);

}  // namespace brvservice
