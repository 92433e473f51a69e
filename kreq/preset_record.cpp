/*
 * Turns a preset name from UTF-8 into the UTF-16 units the driver's record carries, and lays out
 * that record. CheckPresetName walks the name one code point at a time through NextCodePoint. It
 * rejects bad encodings, control characters and key separators, and counts UTF-16 units against
 * the 255 limit. BuildPresetRecord then writes the checked units into a zeroed record.
 */
#include "kreq/preset_record.h"

#include "driver/command_set.h"

namespace kreq {

namespace {

// Decodes one UTF-8 sequence at `i`; nothing for a malformed or overlong one.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(*i);
  size_t length = 0;
  char32_t point = 0;
  if (lead < 0x80) {
    length = 1;
    point = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    point = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is malformed.
  if (*i + length > text.size()) return std::nullopt;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(*i + k) & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (byte(*i + k) & 0x3F);
  }
  // The least point each length may carry: C0 80 decodes to 0, which is below 0x80, so it is
  // rejected as overlong. Surrogates and anything above 0x10FFFF are rejected too.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
  *i += length;
  return point;
}

}  // namespace

std::optional<std::u16string> CheckPresetName(std::string_view name, std::string* why) {
  if (name.empty()) {
    *why = "a preset name is empty";
    return std::nullopt;
  }
  if (name == "." || name == "..") {
    *why = "a preset name cannot be '.' or '..'";
    return std::nullopt;
  }
  std::u16string units;
  for (size_t i = 0; i < name.size();) {
    // Stop reading a name that is already too long, whatever follows.
    if (units.size() > kPresetNameUnits) break;
    const std::optional<char32_t> point = NextCodePoint(name, &i);
    if (!point) {
      *why = "a preset name must be UTF-8 text";
      return std::nullopt;
    }
    if (*point < 0x20 || *point == 0x7F) {
      *why = "a preset name holds no control characters";
      return std::nullopt;
    }
    if (*point == '\\' || *point == '/') {
      *why = "a preset name holds no '\\' or '/'";
      return std::nullopt;
    }
    // Above the 16-bit range a point takes two units: U+1F600 gives 0xF600 after the subtraction,
    // so the units are 0xD83D then 0xDE00.
    if (*point >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((*point - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((*point - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(*point));
    }
  }
  if (units.size() > kPresetNameUnits) {
    *why = "a preset name has at most 255 characters";
    return std::nullopt;
  }
  return units;
}

PresetRecord BuildPresetRecord(uint16_t idEffectMgr, uint16_t idEffect, const std::u16string& name, uint32_t location) {
  // Zero-filled, so the unused name units and the terminator at 518..519 stay zero.
  PresetRecord record{};
  driver::StoreU32(record, 0, static_cast<uint32_t>(kPresetRecordSize));
  driver::StoreU16(record, 4, idEffectMgr);
  driver::StoreU16(record, 6, idEffect);
  for (size_t i = 0; i < name.size() && i < kPresetNameUnits; ++i) driver::StoreU16(record, 8 + 2 * i, name[i]);
  // The location follows the 512-byte name field at 8..519.
  driver::StoreU32(record, 520, location);
  return record;
}

}  // namespace kreq
