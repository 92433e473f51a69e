#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// The channels of a pin group.
class Channels final : public automation::Collection<IChannels, IChannel> {};

}  // namespace vexosrv
