#pragma once

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"

namespace vexosrv {

// One channel of a pin group. Creatable now; its members arrive with the hardware model.
class Channel final : public automation::Object<IChannelDefaults> {};

}  // namespace vexosrv
