#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/policies/policy_context.h"
#include "automation/object.h"
#include "automation/status.h"

namespace vexosrv {

// One trigger as a policy receives it. The two centre/LFE triggers carry
// locations to answer in: `proceed` (preset to 1 by whoever asks; a policy
// that handles the request clears it) and, for the get, `result`. They always
// point at variables of the engine itself: the in-process caller's own, or,
// for a trigger that came in through the automation member (a client on the
// bus), variables of the dispatcher that are thrown away afterwards. The
// numbers a client passes are never taken for locations.
struct PolicyTrigger {
  ePolicyTriggers trigger = kPolicyTriggerInit;
  int32_t first = 0;
  int32_t second = 0;
  int32_t* proceed = nullptr;
  int32_t* result = nullptr;
};

// Whether jack index `index` is in `set`; an index outside 0..31 never is.
constexpr bool JackInSet(int32_t set, int32_t index) {
  return index >= 0 && index < 32 && (static_cast<uint32_t>(set) & (1U << index)) != 0;
}

// What every policy class shares: its identity, its two jack sets and the
// trigger entry. A class supplies its rule in OnTrigger.
class Policy : public automation::Object<IPolicyDefaults> {
 public:
  Policy(ePolicy id, std::shared_ptr<PolicyContext> context) : id_(id), context_(std::move(context)) {}

  // The manager's in-process entry: numbers outside 0..6 are refused with
  // E_INVALIDARG before the rule sees them.
  automation::Status Apply(const PolicyTrigger& call);

  ePolicy id() const { return id_; }
  int32_t triggerJacks() const { return triggerJacks_; }
  int32_t affectsJacks() const { return affectsJacks_; }

 protected:
  virtual automation::Status OnTrigger(const PolicyTrigger& call) = 0;
  PolicyContext* context() const { return context_.get(); }

  automation::Status do_get_PolicyID(ePolicy* out) override;
  automation::Status do_get_TriggerJackBitmap(eJackBitmap* out) override;
  automation::Status do_put_TriggerJackBitmap(eJackBitmap value) override;
  automation::Status do_get_AffectsJackBitmap(eJackBitmap* out) override;
  automation::Status do_put_AffectsJackBitmap(eJackBitmap value) override;
  // A trigger from outside the manager: the centre/LFE references point at
  // variables of this call.
  automation::Status do_Trigger(ePolicyTriggers trigger, int32_t first, int32_t second) override;

 private:
  ePolicy id_;
  std::shared_ptr<PolicyContext> context_;
  // Nothing reads them before AddPolicy sets them.
  int32_t triggerJacks_ = 0;
  int32_t affectsJacks_ = 0;
};

// Runs `call` on `policy`: a policy of this engine gets the references; any
// other implementation of IPolicy gets the numbers alone (0 for a reference).
automation::Status TriggerPolicyObject(IPolicy& policy, const PolicyTrigger& call);

// A trigger built from the automation member's three numbers: for the two
// centre/LFE triggers the references point at `proceed` and `result`, preset
// to 1 and 0.
PolicyTrigger TriggerFromNumbers(ePolicyTriggers trigger, int32_t first, int32_t second, int32_t* proceed,
                                 int32_t* result);

}  // namespace vexosrv
