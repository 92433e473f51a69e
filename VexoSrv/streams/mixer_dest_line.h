#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A mixer destination line; its members answer E_NOTIMPL.
class MixerDestLine final : public automation::Object<IMixerDestLineDefaults> {};

}  // namespace vexosrv
