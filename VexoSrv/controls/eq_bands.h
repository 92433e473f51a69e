#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// The equalizer's bands, band i at position i.
class EQBands final : public automation::Collection<IEQBands, IEQBand> {};

}  // namespace vexosrv
