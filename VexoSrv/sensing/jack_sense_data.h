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

  static bool IsWindow(int32_t device) { return device >= 0 && device < kWindows; }
};

}  // namespace vexosrv
