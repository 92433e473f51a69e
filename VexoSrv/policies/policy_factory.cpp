#include "VexoSrv/policies/policy_factory.h"

#include <array>

#include "VexoSrv/policies/input_policies.h"
#include "VexoSrv/policies/mute_policies.h"

namespace vexosrv {

using automation::MakeRef;
using automation::Ref;

namespace {

// The bass-management, configurator and remote-control classes: they tell
// their identity and keep their jack sets; their rules are not built yet, so a
// trigger answers E_NOTIMPL (the manager ignores a policy's answer).
class PolicyWithoutRule final : public Policy {
 public:
  using Policy::Policy;

 protected:
  automation::Status OnTrigger(const PolicyTrigger&) override { return automation::E_NOTIMPL; }
};

template <class T>
Ref<Policy> Make(ePolicy, std::shared_ptr<PolicyContext> context) {
  return MakeRef<T>(std::move(context));
}

Ref<Policy> MakeWithoutRule(ePolicy id, std::shared_ptr<PolicyContext> context) {
  return MakeRef<PolicyWithoutRule>(id, std::move(context));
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
    {"PolicyDefaultBassMgmt", &MakeWithoutRule},
    {"PolicyOnly1Input", &Make<PolicyOnly1Input>},
    {"PolicyMicInsertSelect", &Make<PolicyMicInsertSelect>},
    {"PolicyConfigurator", &MakeWithoutRule},
    {"PolicyMRPC", &MakeWithoutRule},
}};

bool Known(ePolicy id) { return id >= MinNumPolicy && id <= MaxNumPolicy; }

}  // namespace

Ref<Policy> MakePolicy(ePolicy id, std::shared_ptr<PolicyContext> context) {
  if (!Known(id)) return nullptr;
  return kClasses[static_cast<size_t>(id)].make(id, std::move(context));
}

std::string_view PolicyClassName(ePolicy id) { return Known(id) ? kClasses[static_cast<size_t>(id)].name : ""; }

}  // namespace vexosrv
