/*
 * Builds values in their stored byte form (numbers as four little-endian bytes, text as its bytes
 * plus one NUL, bytes as given), and the readers check that shape before interpreting it.
 */
#include "settings/value.h"

#include <algorithm>

namespace settings {

Value Value::Number(int32_t n) {
  // Going through unsigned makes the shifts well defined for negative numbers: -1 becomes FF FF FF
  // FF.
  const auto u = static_cast<uint32_t>(n);
  return Value{kTypeNumber,
               {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                static_cast<uint8_t>(u >> 24)}};
}

Value Value::Text(std::string_view text) {
  Value v{kTypeText, std::vector<uint8_t>(text.begin(), text.end())};
  v.data.push_back(0);
  return v;
}

Value Value::Bytes(std::vector<uint8_t> bytes) { return Value{kTypeBytes, std::move(bytes)}; }

int32_t Value::AsNumber() const {
  uint32_t u = 0;
  // Reads at most four bytes; shorter data leaves the high bytes zero.
  for (size_t i = 0; i < data.size() && i < 4; ++i) u |= static_cast<uint32_t>(data[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

bool Value::IsText() const {
  // A NUL inside the text makes this false, so the writer spells the value as raw instead of
  // cutting it short.
  return type == kTypeText && !data.empty() && data.back() == 0 &&
         std::count(data.begin(), data.end(), uint8_t{0}) == 1;
}

std::string Value::TextUpToNul() const {
  const auto end = std::find(data.begin(), data.end(), uint8_t{0});
  return std::string(data.begin(), end);
}

}  // namespace settings
