#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A mixer source line; its members answer E_NOTIMPL.
class MixerSourceLine final : public automation::Object<IMixerSourceLineDefaults> {};

}  // namespace vexosrv
