#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The equalizer. Creatable now; its members arrive with the signal-processing controls.
class EQ final : public automation::Object<IEQDefaults> {};

}  // namespace vexosrv
