#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A mixer line control. Creatable now; its members arrive with the sound streams.
class MixerControl final : public automation::Object<IMixerControlDefaults> {};

}  // namespace vexosrv
