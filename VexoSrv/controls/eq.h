#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// The equalizer; its members answer E_NOTIMPL.
class EQ final : public automation::Object<IEQDefaults> {};

}  // namespace vexosrv
