// Bandwidths and gains are stored as whole hundredths: trunc(value × 100),
// held at the 32-bit limits (NaN stores 0).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace settings {

inline int32_t Hundredths(float value) {
  const double scaled = std::trunc(static_cast<double>(value) * 100.0);
  if (std::isnan(scaled)) return 0;
  if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(scaled);
}

}  // namespace settings
