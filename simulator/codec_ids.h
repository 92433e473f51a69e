// Identity values the simulated codecs report in their vendor-identifier
// registers (0x7C maker, 0x7E model). The engine's model comparisons are by
// name; these are the numbers behind the names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kdrv22a_sim {

// AC97MfrID
inline constexpr uint16_t kBrivanor = 0x4252;  // "BR"

// AC97CodecID: the twelve known models.
inline constexpr uint16_t kCodecModel01 = 0x2201;
inline constexpr uint16_t kCodecModel02 = 0x2202;
inline constexpr uint16_t kCodecModel03 = 0x2203;
inline constexpr uint16_t kCodecModel04 = 0x2204;
inline constexpr uint16_t kCodecModel05 = 0x2205;
inline constexpr uint16_t kCodecModel06 = 0x2206;
inline constexpr uint16_t kCodecModel07 = 0x2207;
inline constexpr uint16_t kCodecModel08 = 0x2208;
inline constexpr uint16_t kCodecModel09 = 0x2209;
inline constexpr uint16_t kCodecModel10 = 0x220A;
inline constexpr uint16_t kCodecModel11 = 0x220B;
inline constexpr uint16_t kCodecModel12 = 0x220C;

// Written to registers 0x70 and 0x76 of page 0 before the vendor registers
// (page 0, 0x60 and above) accept writes.
inline constexpr uint16_t kVendorUnlockValue = 0x5A5A;

// "kCodecModel09" -> 0x2209; nullopt for an unknown name.
std::optional<uint16_t> CodecModelFromName(std::string_view name);
// 0x2209 -> 9; 0 for an identifier that is not one of the twelve.
int CodecModelNumber(uint16_t chipId);

}  // namespace kdrv22a_sim
