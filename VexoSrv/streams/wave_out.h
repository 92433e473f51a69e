#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// Wave output. Creatable now; its members arrive with the sound streams.
class WaveOut final : public automation::Object<IWaveOutDefaults> {};

}  // namespace vexosrv
