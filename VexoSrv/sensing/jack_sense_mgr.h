#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The jack sense manager; its members answer E_NOTIMPL.
class JackSenseMgr final : public automation::Object<IJackSenseMgrDefaults> {};

}  // namespace vexosrv
