#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// A jack. Creatable now; its members arrive with jack sensing.
class Jack final : public automation::Object<IJackDefaults> {};

}  // namespace vexosrv
