#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The test-tone oscillator; its members answer E_NOTIMPL.
class Osc final : public automation::Object<IOscDefaults> {};

}  // namespace vexosrv
