#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A mixer source line. Creatable now; its members arrive with the sound streams.
class MixerSourceLine final : public automation::Object<IMixerSourceLineDefaults> {};

}  // namespace vexosrv
