#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The jack sense manager. Creatable now; its members arrive with jack sensing.
class JackSenseMgr final : public automation::Object<IJackSenseMgrDefaults> {};

}  // namespace vexosrv
