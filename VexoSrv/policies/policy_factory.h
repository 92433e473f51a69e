#pragma once

#include <memory>
#include <string_view>

#include "VexoSrv/policies/policy.h"
#include "automation/ref.h"

namespace vexosrv {

// A new policy of class `id` working on `context`'s jacks; null for a value
// outside 0..7.
automation::Ref<Policy> MakePolicy(ePolicy id, std::shared_ptr<PolicyContext> context);

// The class name of `id` (also its settings value name), or an empty view.
std::string_view PolicyClassName(ePolicy id);

}  // namespace vexosrv
