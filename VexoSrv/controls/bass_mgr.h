#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The bass manager. Creatable now; its members arrive with the signal-processing controls.
class BassMgr final : public automation::Object<IBassMgrDefaults> {};

}  // namespace vexosrv
