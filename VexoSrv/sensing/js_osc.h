#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The sense oscillator; its members answer E_NOTIMPL.
class JSOsc final : public automation::Object<IJSOscDefaults> {};

}  // namespace vexosrv
