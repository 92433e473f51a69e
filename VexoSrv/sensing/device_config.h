#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// Device configuration. Creatable now; its members arrive with jack sensing.
class DeviceConfig final : public automation::Object<IDeviceConfigDefaults> {};

}  // namespace vexosrv
