#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// A codec's pin groups.
class Pins final : public automation::Collection<IPins, IPin> {};

}  // namespace vexosrv
