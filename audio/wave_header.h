#pragma once

#include <cstdint>

namespace audio {

// One block of samples handed to a stream: the stream keeps the pointer while
// the block is queued and marks it done when every whole frame has been played.
struct WaveHeader {
  uint8_t* data = nullptr;
  uint32_t length = 0;  // bytes
  uint32_t flags = 0;
  uint32_t loops = 0;
};

inline constexpr uint32_t kHeaderDone = 0x01;
inline constexpr uint32_t kHeaderPrepared = 0x02;
inline constexpr uint32_t kHeaderInQueue = 0x10;

}  // namespace audio
