#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// The policy manager's policies.
class Policies final : public automation::Collection<IPolicies, IPolicy> {};

}  // namespace vexosrv
