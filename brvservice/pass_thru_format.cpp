/*
 * Derives a wave format from an index, and the byte sizes of the block and both rings from a
 * format.
 */
#include "brvservice/pass_thru_format.h"

namespace brvservice {

WaveFormat FormatFromIndex(int index) {
  static constexpr uint32_t kRates[5] = {48000, 44100, 22050, 11025, 8000};
  struct Layout {
    uint16_t bits, channels;
  };
  static constexpr Layout kLayouts[4] = {{16, 2}, {16, 1}, {8, 2}, {8, 1}};
  WaveFormat format;
  // The rate comes from index % 5 and the layout from (index / 5) % 4. Index 7, for example, is
  // 22050 Hz 16-bit mono at 44100 bytes/s.
  format.samplesPerSec = kRates[index % 5];
  format.bitsPerSample = kLayouts[(index / 5) % 4].bits;
  format.channels = kLayouts[(index / 5) % 4].channels;
  format.blockAlign = static_cast<uint16_t>(format.bitsPerSample / 8 * format.channels);
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  return format;
}

RingGeometry GeometryFor(const WaveFormat& format) {
  RingGeometry ring;
  // A block is an eighth of a second from 32768 bytes/s upward, otherwise 4096 bytes, trimmed to
  // whole frames: 44100 bytes/s gives 5512.
  ring.block = format.avgBytesPerSec >= 32768 ? format.avgBytesPerSec / 8 : 4096;
  if (format.blockAlign != 0) ring.block -= ring.block % format.blockAlign;
  ring.capture = 4 * ring.block;
  ring.output = 2 * ring.block;
  return ring;
}

}  // namespace brvservice
