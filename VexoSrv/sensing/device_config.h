#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// Device configuration; its members answer E_NOTIMPL.
class DeviceConfig final : public automation::Object<IDeviceConfigDefaults> {};

}  // namespace vexosrv
