#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// A destination line's source lines.
class MixerSourceLines final : public automation::Collection<IMixerSourceLines, IMixerSourceLine> {};

}  // namespace vexosrv
