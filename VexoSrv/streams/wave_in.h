#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// Wave input. Creatable now; its members arrive with the sound streams.
class WaveIn final : public automation::Object<IWaveInDefaults> {};

}  // namespace vexosrv
