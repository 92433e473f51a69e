#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/policies/policies.h"
#include "VexoSrv/policies/policy.h"
#include "VexoSrv/policies/policy_context.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

// The policy manager: an ordered list of policies, built from the settings
// ("JackSense2" and "JackSense2\JackN", one value per class name), and every
// trigger handed to each of them in list order, synchronously. A policy's
// action may fire a trigger of its own, which runs through the whole list
// before the outer dispatch goes on; there is no re-entrancy guard here.
// Not final: tests record the triggers.
class PolicyMgr : public automation::Object<IPolicyMgrDefaults> {
 public:
  // Without a context the manager reads no settings and its policies find no jacks.
  explicit PolicyMgr(std::shared_ptr<PolicyContext> context = nullptr) : context_(std::move(context)) {}

  // The two centre/LFE triggers carry the caller's variables, so in the
  // process they are plain calls: *proceed is preset to 1 by the caller, and a
  // policy that handles the request clears it (and answers in *result).
  virtual void TriggerGetExtCenterLfeSwap(int32_t* proceed, int32_t* result);
  virtual void TriggerSetExtCenterLfeSwap(int32_t value, int32_t* proceed);

 protected:
  automation::Status do_get_Policies(automation::Ref<IPolicies>* out) override;
  automation::Status do_AddPolicy(ePolicy PolicyID, eJackBitmap bmTriggerJacks, eJackBitmap bmAffectsJacks,
                                  int16_t* newindex) override;
  automation::Status do_LoadSettingsFromRegistry() override;
  // From the automation member (a client on the bus among others): the
  // numbers are handed on as they are; for the two centre/LFE triggers the
  // policies answer into variables of this call, which are then dropped.
  automation::Status do_Trigger(ePolicyTriggers trigger, int32_t first, int32_t second) override;

 private:
  automation::Status Add(ePolicy id, int32_t triggerJacks, int32_t affectsJacks, int16_t* newindex);
  automation::Status Dispatch(const PolicyTrigger& call);

  std::shared_ptr<PolicyContext> context_;
  automation::Ref<Policies> policies_ = automation::MakeRef<Policies>();
};

}  // namespace vexosrv
