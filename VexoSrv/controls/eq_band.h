#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// One equalizer band. Creatable now; its members arrive with the signal-processing controls.
class EQBand final : public automation::Object<IEQBandDefaults> {};

}  // namespace vexosrv
