// Which band a 16-byte band record speaks for: bit 16 + (index mod 16) picks the
// band within its group of sixteen, bits 4-6 the group, above the type bits and
// the 0xFF00 the driver expects in every record.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

namespace driver {

// The flags a band starts with: band 0 0x1FF00, band 1 0x2FF00, band 16 0x1FF10.
constexpr uint32_t EqBandFlags(uint32_t index) {
  return (0x10000u << (index % 16)) | (((index / 16) | 0xFF0u) << 4);
}

// The band a record's flags address; none when they name no single band.
constexpr std::optional<uint32_t> EqBandIndexOf(uint32_t flags) {
  const uint32_t mask = flags >> 16;
  if (!std::has_single_bit(mask)) return std::nullopt;
  return ((flags >> 4) & 0x7u) * 16 + static_cast<uint32_t>(std::countr_zero(mask));
}

}  // namespace driver
