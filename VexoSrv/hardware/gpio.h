#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A general-purpose I/O line. Creatable now; its members arrive with the hardware model.
class GPIO final : public automation::Object<IGPIODefaults> {};

}  // namespace vexosrv
