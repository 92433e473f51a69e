#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// Wave output; its members answer E_NOTIMPL.
class WaveOut final : public automation::Object<IWaveOutDefaults> {};

}  // namespace vexosrv
