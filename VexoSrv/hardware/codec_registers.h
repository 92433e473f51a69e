#pragma once

#include <cstdint>

namespace vexosrv {

// Register facts of the codec family the server drives.

// Page-0 registers 0x60 and above (the vendor registers) take writes only after
// this value has been written to 0x70 and 0x76 of page 0.
inline constexpr uint16_t kVendorUnlockValue = 0x5A5A;
inline constexpr uint16_t kVendorUnlockRegister1 = 0x70;
inline constexpr uint16_t kVendorUnlockRegister2 = 0x76;
inline constexpr uint16_t kFirstVendorRegister = 0x60;

// Codec objects address a register as one number: page in bits 8..10, register
// in bits 0..7.
constexpr uint8_t PageOfPageRegister(uint32_t pageRegister) { return (pageRegister >> 8) & 0x7; }
constexpr uint16_t RegisterOfPageRegister(uint32_t pageRegister) { return pageRegister & 0xFF; }

constexpr bool IsVendorRegister(uint8_t page, uint16_t reg) { return page == 0 && reg >= kFirstVendorRegister; }

// The page-0 registers whose writes may carry the driver's extra write flag.
constexpr bool TakesExtraWriteFlag(uint8_t page, uint16_t reg) {
  return page == 0 && (reg == 0x64 || reg == 0x66 || reg == 0x68 || reg == 0x6E);
}

// The sense engine's function select for one channel of a pin group: the function
// code times two plus the channel (0 tip, 1 ring). Unsigned, so a value a client
// stored unchecked cannot overflow on the way; the register field keeps its bits.
constexpr uint32_t FunctionSelectValue(int32_t functionCode, int32_t channel) {
  return (static_cast<uint32_t>(functionCode) << 1) + static_cast<uint32_t>(channel);
}

// Ones from bit `lowBit` to bit `highBit` of a 16-bit register; empty when the
// bits are out of order or outside the register.
constexpr uint16_t FieldMask(int lowBit, int highBit) {
  if (lowBit < 0 || highBit > 15 || lowBit > highBit) return 0;
  return static_cast<uint16_t>(((1u << (highBit - lowBit + 1)) - 1u) << lowBit);
}

}  // namespace vexosrv
