#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// Wave input; its members answer E_NOTIMPL.
class WaveIn final : public automation::Object<IWaveInDefaults> {};

}  // namespace vexosrv
