// The band frequencies EQ Init gives a driver of five, ten or twenty bands; any
// other count keeps every band at 500 Hz.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vexoctrl {

// The fifth band is 1200 Hz, below the fourth: that is the table the drivers ship with.
inline constexpr std::array<int32_t, 5> kFiveBands = {60, 310, 600, 3000, 1200};
inline constexpr std::array<int32_t, 10> kTenBands = {60, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000};
inline constexpr std::array<int32_t, 20> kTwentyBands = {55,   77,   110,  156,  220,  311,  400,  440,   622,   880,
                                                         1244, 1700, 2400, 3500, 4500, 5000, 7000, 9000, 14000, 19000};

// The row for `bands`, empty when there is none.
constexpr std::span<const int32_t> DefaultFrequencies(int32_t bands) {
  switch (bands) {
    case 5: return kFiveBands;
    case 10: return kTenBands;
    case 20: return kTwentyBands;
    default: return {};
  }
}

}  // namespace vexoctrl
