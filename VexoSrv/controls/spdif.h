#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// S/PDIF settings. Creatable now; its members arrive with the signal-processing controls.
class SPDIF final : public automation::Object<ISPDIFDefaults> {};

}  // namespace vexosrv
