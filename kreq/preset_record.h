// The 524-byte record of the driver's preset requests, and the check every preset
// name passes before it is used: a name comes from outside, and it names a subkey
// of the user's presets key, so it may never reach beyond that key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kreq {

inline constexpr size_t kPresetRecordSize = 524;
inline constexpr size_t kPresetNameUnits = 255;  // UTF-16 units, before the terminating zero
using PresetRecord = std::array<uint8_t, kPresetRecordSize>;

// The name as the record carries it (UTF-16), when it is a usable preset name:
// valid UTF-8, 1..255 UTF-16 units, no control character, no '\' or '/' (the
// settings' key separators), and not "." or "..". Otherwise nothing, with *why.
std::optional<std::u16string> CheckPresetName(std::string_view name, std::string* why);

// {524, idEffectMgr, idEffect, name, zero-filled, location}, little-endian.
PresetRecord BuildPresetRecord(uint16_t idEffectMgr, uint16_t idEffect, const std::u16string& name, uint32_t location);

}  // namespace kreq
