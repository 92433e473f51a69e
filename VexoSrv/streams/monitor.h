#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The input monitor. Creatable now; its members arrive with the sound streams.
class Monitor final : public automation::Object<IMonitorDefaults> {};

}  // namespace vexosrv
