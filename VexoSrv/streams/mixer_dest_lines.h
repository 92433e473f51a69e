#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// The mixer's destination lines.
class MixerDestLines final : public automation::Collection<IMixerDestLines, IMixerDestLine> {};

}  // namespace vexosrv
