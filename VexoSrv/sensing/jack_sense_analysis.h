#pragma once

#include <cstdint>

#include "VexoSrv/sensing/jack_sense_data.h"

namespace vexosrv {

// The device set of a sensed value: bit `device`, none for jsUnknown or a value
// outside the table.
constexpr int32_t DeviceBit(JackSense device) {
  return device >= jsNone && device <= MaxJacksenseNum ? 1 << device : 0;
}

// The classification of a jack's readings, apart from the hardware that took
// them, so it can be checked on tables of readings.
//
// `firstAveraged` is 1 on a pin with headphone drive: attempt 0 is taken with
// the amplifier on and judged only by the headphone window, never averaged.
// The result has bit 0 (nothing), 1 (microphone), 2 (speaker) and 3
// (headphone) for each window that the readings match.
int32_t MatchSenseWindows(const JackSenseData& data, bool hasHeadphoneDrive);

// The device the matches name: the one device when exactly one window matched,
// else jsUnknown (the readings do not decide yet).
JackSense DeviceOfMatches(int32_t matches);

}  // namespace vexosrv
