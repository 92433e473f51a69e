#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The platform mixer; its members answer E_NOTIMPL.
class MSMixer final : public automation::Object<IMSMixerDefaults> {};

}  // namespace vexosrv
