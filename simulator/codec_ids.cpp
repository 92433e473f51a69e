/*
 * Maps between the twelve codec model names and their identifiers, by offset from kCodecModel01.
 */
#include "simulator/codec_ids.h"

#include <charconv>

namespace kdrv22a_sim {

std::optional<uint16_t> CodecModelFromName(std::string_view name) {
  constexpr std::string_view prefix = "kCodecModel";
  // Exactly two digits must follow the prefix, so "kCodecModel9" fails and "kCodecModel09" gives
  // kCodecModel01 + 8.
  if (name.substr(0, prefix.size()) != prefix || name.size() != prefix.size() + 2) {
    return std::nullopt;
  }
  int n = 0;
  auto digits = name.substr(prefix.size());
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || n > 12) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(kCodecModel01 + n - 1);
}

int CodecModelNumber(uint16_t chipId) {
  if (chipId < kCodecModel01 || chipId > kCodecModel12) return 0;
  return chipId - kCodecModel01 + 1;
}

}  // namespace kdrv22a_sim
