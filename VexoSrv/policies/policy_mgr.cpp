/*
 * Owns the list of policies and feeds triggers to them. Add builds a policy through the factory,
 * appends it and stores its two jack bitmaps. LoadSettingsFromRegistry empties the list, rebuilds
 * it from stored settings and then fires the init trigger. Triggers from automation clients and
 * from in-process callers all go through Dispatch, which visits every policy in list order.
 */
#include "VexoSrv/policies/policy_mgr.h"

#include <string>

#include "VexoSrv/policies/policy_factory.h"

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

constexpr const char* kPoliciesKey = "JackSense2";
// There are ten per-jack keys, Jack1 to Jack10, and each maps to one trigger bit.
constexpr int kJackKeys = 10;

}  // namespace

Status PolicyMgr::do_get_Policies(Ref<IPolicies>* out) {
  *out = policies_;
  return S_OK;
}

Status PolicyMgr::do_AddPolicy(ePolicy PolicyID, eJackBitmap bmTriggerJacks, eJackBitmap bmAffectsJacks,
                               int16_t* newindex) {
  return Add(PolicyID, bmTriggerJacks, bmAffectsJacks, newindex);
}

Status PolicyMgr::Add(ePolicy id, int32_t triggerJacks, int32_t affectsJacks, int16_t* newindex) {
  // An unknown class adds nothing and is not an error.
  Ref<Policy> policy = MakePolicy(id, context_);
  if (!policy) return S_OK;
  // If the collection refuses the policy, its bitmaps are never set and the failure status is
  // returned.
  if (const Status s = policies_->Add(policy.get()); automation::Failed(s)) return s;
  (void)policy->put_TriggerJackBitmap(static_cast<eJackBitmap>(triggerJacks));
  (void)policy->put_AffectsJackBitmap(static_cast<eJackBitmap>(affectsJacks));
  // The new index is taken as the collection's last position.
  if (newindex != nullptr) *newindex = static_cast<int16_t>(policies_->size() - 1);
  return S_OK;
}

Status PolicyMgr::do_LoadSettingsFromRegistry() {
  while (policies_->size() > 0) (void)policies_->Remove(static_cast<int32_t>(policies_->size() - 1));
  Status last = S_OK;
  // Class by class; within a class the policy for all jacks first, then one per jack key.
  for (int32_t id = MinNumPolicy; id <= MaxNumPolicy && context_; ++id) {
    const auto policy = static_cast<ePolicy>(id);
    const std::string_view name = PolicyClassName(policy);
    auto addFrom = [&](const std::string& key, int32_t triggerJacks) {
      bool missing = false;
      // The stored value becomes the affects bitmap. A missing or zero value adds nothing. Only
      // the status of the latest Add is kept in last.
      const int32_t value = context_->ReadSetting(kRegUserThenHKLM, key, name, &missing);
      if (!missing && value != 0) last = Add(policy, triggerJacks, value, nullptr);
    };
    addFrom(kPoliciesKey, kJackBMAllJacks);
    for (int n = 1; n <= kJackKeys; ++n) {
      // For example, n = 3 reads the Jack3 key, and its policy triggers on bitmap 1 << 2 = 4.
      addFrom(std::string(kPoliciesKey) + "\\Jack" + std::to_string(n), 1 << (n - 1));
    }
  }
  (void)Trigger(kPolicyTriggerInit, 0, 0);
  return last;
}

Status PolicyMgr::do_Trigger(ePolicyTriggers trigger, int32_t first, int32_t second) {
  int32_t proceed = 1;
  int32_t result = 0;
  // The centre/LFE references point at these locals, so a client never receives what the policies
  // write into them.
  return Dispatch(TriggerFromNumbers(trigger, first, second, &proceed, &result));
}

void PolicyMgr::TriggerGetExtCenterLfeSwap(int32_t* proceed, int32_t* result) {
  (void)Dispatch({kPolicyTriggerGetExtCenterLfeSwap, 0, 0, proceed, result});
}

void PolicyMgr::TriggerSetExtCenterLfeSwap(int32_t value, int32_t* proceed) {
  (void)Dispatch({kPolicyTriggerSetExtCenterLfeSwap, value, 0, proceed, nullptr});
}

Status PolicyMgr::Dispatch(const PolicyTrigger& call) {
  int32_t count = 0;
  Status last = policies_->get_Count(&count);
  // An empty list returns the count read's own status.
  if (automation::Failed(last) || count == 0) return last;
  for (int32_t i = 0; i < count; ++i) {
    // A nested trigger or a client may change the list meanwhile: each
    // position is fetched afresh, and one that is gone is skipped.
    Ref<IPolicy> policy;
    last = policies_->Item(i, &policy);
    // Each policy's own status is dropped. The method returns the status of the last Item fetch.
    if (automation::Succeeded(last) && policy) (void)TriggerPolicyObject(*policy, call);
  }
  return last;
}

}  // namespace vexosrv
