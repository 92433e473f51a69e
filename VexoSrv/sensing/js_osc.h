#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The sense oscillator. Creatable now; its members arrive with jack sensing.
class JSOsc final : public automation::Object<IJSOscDefaults> {};

}  // namespace vexosrv
