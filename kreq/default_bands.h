// The table LoadDefaultBandSettings loads, one row per band index; bandwidth and
// gain in hundredths.
#pragma once

#include <array>
#include <cstdint>

namespace kreq {

struct DefaultBand {
  uint32_t flags;
  int32_t frequencyHz;
  int32_t bandwidthX100;
  int32_t gainX100;
};

inline constexpr std::array<DefaultBand, 10> kDefaultBands = {{
    {0x0001FF00, 62, 200, 0},
    {0x0002FF00, 250, 100, 0},
    {0x0004FF00, 1000, 100, 0},
    {0x0008FF00, 4000, 100, 0},
    {0x0010FF00, 16000, 100, 0},
    {0x0020FF00, 1000, 100, 0},
    {0x0040FF00, 2000, 100, 0},
    {0x0080FF00, 4000, 100, 0},
    {0x0100FF00, 8000, 100, 0},
    {0x0200FF02, 16000, 100, 0},
}};

}  // namespace kreq
