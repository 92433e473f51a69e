#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// The board's jacks, in jack-index order.
class Jacks final : public automation::Collection<IJacks, IJack> {};

}  // namespace vexosrv
