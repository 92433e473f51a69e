#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A mixer destination line. Creatable now; its members arrive with the sound streams.
class MixerDestLine final : public automation::Object<IMixerDestLineDefaults> {};

}  // namespace vexosrv
