#pragma once

#include <array>
#include <cstdint>

#include "VexoSrv/VexoSrv_interfaces.h"

namespace vexosrv {

// What a jack keeps for measuring and classifying a plugged device: the
// impedance windows, how many readings to take and to trust, and the readings.
struct JackSenseData {
  static constexpr int kMaxReadings = 60;
  // Windows of jsNone, jsMic, jsSpkr and jsHeadphone, in that order.
  static constexpr int kWindows = 4;

  struct Window {
    int32_t low;
    int32_t high;
  };

  std::array<Window, kWindows> windows{{{63001, 64000}, {501, 5000}, {5001, 63000}, {100, 500}}};
  int32_t readingsTotal = 12;
  int32_t readingsGood = 6;
  // Left and right impedance readings, -1 for an invalid one.
  std::array<std::array<int32_t, kMaxReadings>, 2> readings{};
  std::array<int32_t, 2> validReadings{0, 0};
  int32_t sensesAttempted = 0;
  JSAlgorithm algorithm = jsaGood;
  JackSense sensedDevice = jsUnknown;
  int32_t inProgress = 0;

  // What the measurement set-up changed, put back when sensing ends: the pin's
  // output multiplexer, the whole headphone-volume register, and the codec's
  // headphone drive (only on a pin with drive, and only when it could be read).
  pinOutputMuxState savedOutputMux = pinOutputMute;
  uint16_t savedHeadphoneVolume = 0;
  HeadphoneDriveStates savedHeadphoneDrive = noHeadphone;
  bool headphoneDriveSaved = false;

  // The slot the next attempt writes. A jack kept in measurement after its
  // 60th attempt measures into the last slot again: nothing is ever stored
  // beyond it, and the last slot shows the latest reading.
  int32_t NextSlot() const { return sensesAttempted < kMaxReadings ? sensesAttempted : kMaxReadings - 1; }

  static bool IsWindow(int32_t device) { return device >= 0 && device < kWindows; }
};

}  // namespace vexosrv
