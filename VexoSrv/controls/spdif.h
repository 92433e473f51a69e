#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// S/PDIF settings; its members answer E_NOTIMPL.
class SPDIF final : public automation::Object<ISPDIFDefaults> {};

}  // namespace vexosrv
