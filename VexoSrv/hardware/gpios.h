#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// A codec's general-purpose I/O lines.
class GPIOs final : public automation::Collection<IGPIOs, IGPIO> {};

}  // namespace vexosrv
