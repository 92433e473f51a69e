#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The platform mixer. Creatable now; its members arrive with the sound streams.
class MSMixer final : public automation::Object<IMSMixerDefaults> {};

}  // namespace vexosrv
