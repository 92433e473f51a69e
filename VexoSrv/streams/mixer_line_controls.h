#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// A line's controls.
class MixerLineControls final : public automation::Collection<IMixerLineControls, IMixerControl> {};

}  // namespace vexosrv
