#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The input monitor; its members answer E_NOTIMPL.
class Monitor final : public automation::Object<IMonitorDefaults> {};

}  // namespace vexosrv
