#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// One equalizer band; its members answer E_NOTIMPL.
class EQBand final : public automation::Object<IEQBandDefaults> {};

}  // namespace vexosrv
