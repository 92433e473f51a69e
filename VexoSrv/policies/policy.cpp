/*
 * Gives every policy class its shared base. Apply rejects trigger numbers outside the enum's range
 * and then hands the call to the class's OnTrigger. The automation getters and setters only store
 * and return the two jack bitmaps. Triggers arriving as plain numbers become a PolicyTrigger
 * through TriggerFromNumbers. TriggerPolicyObject chooses between Apply and the numbers-only
 * Trigger member.
 */
#include "VexoSrv/policies/policy.h"

#include "automation/member_guard.h"

namespace vexosrv {

using automation::S_OK;
using automation::Status;

Status Policy::Apply(const PolicyTrigger& call) {
  // A number outside the range returns an out-of-range status, and OnTrigger is never reached.
  if (call.trigger < MinPolicyTriggerNum || call.trigger > MaxPolicyTriggerNum) {
    return automation::OutOfRange("Trigger", call.trigger, MinPolicyTriggerNum, MaxPolicyTriggerNum);
  }
  return OnTrigger(call);
}

Status Policy::do_get_PolicyID(ePolicy* out) {
  *out = id_;
  return S_OK;
}

Status Policy::do_get_TriggerJackBitmap(eJackBitmap* out) {
  *out = static_cast<eJackBitmap>(triggerJacks_);
  return S_OK;
}

Status Policy::do_put_TriggerJackBitmap(eJackBitmap value) {
  triggerJacks_ = value;
  return S_OK;
}

Status Policy::do_get_AffectsJackBitmap(eJackBitmap* out) {
  *out = static_cast<eJackBitmap>(affectsJacks_);
  return S_OK;
}

Status Policy::do_put_AffectsJackBitmap(eJackBitmap value) {
  affectsJacks_ = value;
  return S_OK;
}

Status Policy::do_Trigger(ePolicyTriggers trigger, int32_t first, int32_t second) {
  int32_t proceed = 1;
  int32_t result = 0;
  // proceed and result are locals of this call. Anything a policy answers through them is
  // discarded when the call returns.
  return Apply(TriggerFromNumbers(trigger, first, second, &proceed, &result));
}

PolicyTrigger TriggerFromNumbers(ePolicyTriggers trigger, int32_t first, int32_t second, int32_t* proceed,
                                 int32_t* result) {
  *proceed = 1;
  *result = 0;
  switch (trigger) {
    // The set carries its value in first and gets only the proceed reference, with second forced
    // to 0. The get takes no numbers and gets both references.
    case kPolicyTriggerSetExtCenterLfeSwap: return {trigger, first, 0, proceed, nullptr};
    case kPolicyTriggerGetExtCenterLfeSwap: return {trigger, 0, 0, proceed, result};
    default: return {trigger, first, second, nullptr, nullptr};
  }
}

Status TriggerPolicyObject(IPolicy& policy, const PolicyTrigger& call) {
  // Only this engine's own Policy objects receive the reference pointers. Any other IPolicy gets
  // the value numbers, with 0 wherever a reference would go.
  if (auto* own = dynamic_cast<Policy*>(&policy)) return own->Apply(call);
  const bool carriesReferences =
      call.trigger == kPolicyTriggerSetExtCenterLfeSwap || call.trigger == kPolicyTriggerGetExtCenterLfeSwap;
  const int32_t first = call.trigger == kPolicyTriggerGetExtCenterLfeSwap ? 0 : call.first;
  return policy.Trigger(call.trigger, first, carriesReferences ? 0 : call.second);
}

}  // namespace vexosrv
