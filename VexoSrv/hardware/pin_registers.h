#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_enums.h"

namespace vexosrv::pin_registers {

// Registers a pin group touches (page in bits 8..10).
inline constexpr uint32_t kIntPage = 0x24;
inline constexpr uint32_t kJackOutputSelect = 0x64;
inline constexpr uint32_t kJackInputSelect = 0x66;
inline constexpr uint32_t kIOMisc = 0x68;
inline constexpr uint32_t kSenseLock1 = 0x70;
inline constexpr uint32_t kSenseLock2 = 0x76;
inline constexpr uint32_t kSenseWindow = 0x78;
inline constexpr uint32_t kFunctionSelect = 0x166;
inline constexpr uint32_t kFunctionInfo = 0x168;
inline constexpr uint32_t kSenseDetails = 0x16A;

inline constexpr int kSenseBusyBit = 12;      // of kIntPage: a sense cycle runs
inline constexpr int kSenseEnableBit = 4;     // of kFunctionInfo
inline constexpr int kHeadphoneDriveLo = 0;   // kIOMisc bits 0..1: HeadphoneDriveStates
inline constexpr int kHeadphoneDriveHi = 1;

// What a function code owns on the full model: its 3-bit field of the output
// multiplexer (whose top bit is the output enable) and its value in the input
// selectors. -1 where the pin has none.
struct PinRouting {
  int outputMuxLowBit;
  int selectorValue;
  int OutputEnableBit() const { return outputMuxLowBit + 2; }
};

inline constexpr PinRouting kPinRouting[15] = {
    {loBitPin35_36Mux, pins35_36},  // 0
    {loBitPin39_41Mux, pins39_41},  // 1
    {loBitPin43_44Mux, pins43_44},  // 2
    {-1, -1},                       // 3
    {-1, -1},                       // 4
    {loBitPin21_22Mux, pins21_22},  // 5
    {-1, pins16_17},                // 6
    {loBitPin23_24Mux, pins23_24},  // 7
    {-1, -1},                       // 8
    {-1, -1},                       // 9
    {-1, -1},                       // 10
    {-1, -1},                       // 11
    {-1, -1},                       // 12
    {-1, -1},                       // 13
    {-1, -1},                       // 14
};

inline PinRouting RoutingOf(int functionCode) {
  if (functionCode < 0 || functionCode >= 15) return {-1, -1};
  return kPinRouting[functionCode];
}

// The headphone amplifier state that names a pin, 0 for pins it cannot drive.
inline int HeadphoneStateFor(int functionCode) {
  if (functionCode == kfcPins35_36) return hdph3536;
  if (functionCode == kfcPins39_41) return hdph3941;
  return noHeadphone;
}

}  // namespace vexosrv::pin_registers
