#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A mixer line control; its members answer E_NOTIMPL.
class MixerControl final : public automation::Object<IMixerControlDefaults> {};

}  // namespace vexosrv
