#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A codec pin group. Creatable now; its members arrive with the hardware model.
class Pin final : public automation::Object<IPinDefaults> {};

}  // namespace vexosrv
