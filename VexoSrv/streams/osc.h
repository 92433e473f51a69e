#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The test-tone oscillator. Creatable now; its members arrive with the sound streams.
class Osc final : public automation::Object<IOscDefaults> {};

}  // namespace vexosrv
