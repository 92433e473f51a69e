#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// Wave input: an object without members of its own.
class WaveIn final : public automation::Object<IWaveInDefaults> {};

}  // namespace vexosrv
