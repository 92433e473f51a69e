#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/policies/policies.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

// The policy manager. It holds no policies, so every trigger is left unhandled.
// Not final: tests record the triggers.
class PolicyMgr : public automation::Object<IPolicyMgrDefaults> {
 protected:
  automation::Status do_get_Policies(automation::Ref<IPolicies>* out) override {
    *out = policies_;
    return automation::S_OK;
  }
  automation::Status do_LoadSettingsFromRegistry() override { return Trigger(kPolicyTriggerInit, 0, 0); }
  automation::Status do_Trigger(ePolicyTriggers, int32_t, int32_t) override { return automation::S_OK; }

 public:
  // The two centre/LFE triggers carry result locations, so they are plain calls.
  // A policy that answers clears *notHandled.
  virtual void TriggerGetExtCenterLfeSwap(int32_t* notHandled, int32_t* result) {
    (void)notHandled;
    (void)result;
  }
  virtual void TriggerSetExtCenterLfeSwap(int32_t value, int32_t* notHandled) {
    (void)value;
    (void)notHandled;
  }

 private:
  automation::Ref<Policies> policies_ = automation::MakeRef<Policies>();
};

}  // namespace vexosrv
