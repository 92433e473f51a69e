/*
 * Turns a policy class number into a new policy object or its class name. Both MakePolicy and
 * PolicyClassName index the same table by the id's value after a range check. So the table order
 * must match the ePolicy numbering exactly.
 */
#include "VexoSrv/policies/policy_factory.h"

#include <array>

#include "VexoSrv/policies/input_policies.h"
#include "VexoSrv/policies/mute_policies.h"
#include "VexoSrv/policies/preset_policies.h"
#include "VexoSrv/policies/swap_jack_policy.h"

namespace vexosrv {

using automation::MakeRef;
using automation::Ref;

namespace {

template <class T>
Ref<Policy> Make(ePolicy, std::shared_ptr<PolicyContext> context) {
  return MakeRef<T>(std::move(context));
}

struct PolicyClass {
  std::string_view name;
  Ref<Policy> (*make)(ePolicy, std::shared_ptr<PolicyContext>);
};

// In ePolicy order.
constexpr std::array<PolicyClass, MaxNumPolicy + 1> kClasses{{
    {"PolicyHPMuteSpkrs", &Make<PolicyHPMuteSpkrs>},
    {"PolicySpkrMuteSpkrs", &Make<PolicySpkrMuteSpkrs>},
    {"PolicyJackInsertMuteSpkrs", &Make<PolicyJackInsertMuteSpkrs>},
    {"PolicyDefaultBassMgmt", &Make<PolicyDefaultBassMgmt>},
    {"PolicyOnly1Input", &Make<PolicyOnly1Input>},
    {"PolicyMicInsertSelect", &Make<PolicyMicInsertSelect>},
    {"PolicyConfigurator", &Make<PolicyConfigurator>},
    {"PolicyMRPC", &Make<PolicyMRPC>},
}};

// This range check is the only guard on the table index. An id outside it would read past
// kClasses.
bool Known(ePolicy id) { return id >= MinNumPolicy && id <= MaxNumPolicy; }

}  // namespace

Ref<Policy> MakePolicy(ePolicy id, std::shared_ptr<PolicyContext> context) {
  if (!Known(id)) return nullptr;
  return kClasses[static_cast<size_t>(id)].make(id, std::move(context));
}

// An unknown id gives an empty view rather than failing.
std::string_view PolicyClassName(ePolicy id) { return Known(id) ? kClasses[static_cast<size_t>(id)].name : ""; }

}  // namespace vexosrv
