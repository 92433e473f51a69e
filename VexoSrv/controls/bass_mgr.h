#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The bass manager; its members answer E_NOTIMPL.
class BassMgr final : public automation::Object<IBassMgrDefaults> {};

}  // namespace vexosrv
