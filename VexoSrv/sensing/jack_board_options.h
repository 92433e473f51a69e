#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_interfaces.h"

namespace vexosrv {

// How the board around a socket is built. The installation describes it and the
// settings keep it; a jack's own logic does not consult it.
struct JackBoardOptions {
  // The smallest output capacitor until the board description says otherwise.
  CapSizeTable outputCapSize = cst0330;
  int32_t impedanceGtrThan16k = 1;
  int32_t isolatedSwitch = 0;
  int32_t fiveOhmResistorPresent = 0;
  int32_t stereoMic = 1;
  int32_t notCrossconnected = 1;
  int32_t loopThru = 0;
  int32_t directConnect = 1;
  int32_t sameCapOnBothChannels = 1;
  int32_t extendedXtalk = 0;
  int32_t hasIntelFrontPanelHeader = 0;
  int32_t spdifInTiedToRing = 0;
  int32_t spdifOutTiedToTip = 0;
};

}  // namespace vexosrv
