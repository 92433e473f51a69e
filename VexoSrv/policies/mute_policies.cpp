#include "VexoSrv/policies/mute_policies.h"

#include "VexoSrv/policies/policy_jacks.h"

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

constexpr int32_t kFirstTenJacks = kJackBMAllJacks;

struct Masks {
  eMuteFlags andMask;
  eMuteFlags orMask;
};

// Whether a jack event (configuration or plug) names a jack of `set`.
bool JackEventInSet(const PolicyTrigger& call, int32_t set) {
  return (call.trigger == kPolicyTriggerJackConfig || call.trigger == kPolicyTriggerJackInsert) &&
         JackInSet(set, call.first);
}

// Jacks of `set` (every jack when `set` is -1) whose pin is configured as
// `configuration`, with something plugged in and connected normally; the
// reads stop at the first that fails or does not hold.
int32_t CountPluggedAs(const PolicyJacks& jacks, JackSense configuration, int32_t set) {
  int32_t found = 0;
  for (int32_t j = 0; j < jacks.count(); ++j) {
    if (set != -1 && !JackInSet(set, j)) continue;
    Ref<IJack> jack = jacks.Jack(j);
    if (jack && PinConfiguredAs(*jack, configuration) && SomethingPluggedIn(*jack, false) &&
        ConnectedNormally(*jack)) {
      ++found;
    }
  }
  return found;
}

// Applies the masks to the pins of the jacks in `set` below the jack count;
// with `liveOnly`, a jack that does not hold its shared pin is left alone.
Status MuteJacks(const PolicyJacks& jacks, Masks masks, int32_t set, bool liveOnly) {
  Status last = S_OK;
  for (int32_t i = 0; i < 32 && i < jacks.count(); ++i) {
    if (!JackInSet(set, i)) continue;
    Ref<IJack> jack = jacks.Jack(i);
    if (!jack || (liveOnly && !IsLiveJack(*jack))) continue;
    Ref<IPin> pin;
    if (automation::Failed(jack->get_Pin(&pin)) || !pin) continue;
    last = pin->MuteSetWithAndOr(masks.andMask, masks.orMask);
  }
  return last;
}

Masks ReasonMasks(bool set, eMuteFlags reason, eMuteFlags clear) {
  return set ? Masks{muteClearNone, reason} : Masks{clear, muteNone};
}

}  // namespace

Status PolicyHPMuteSpkrs::OnTrigger(const PolicyTrigger& call) {
  context()->Trace(kTracePolicy | kTraceEntry, "CPolicyHPMuteSpkrs::Trigger\n", call.trigger, call.first,
                   call.second);
  if (call.trigger == kPolicyTriggerInit || call.trigger == kPolicyTriggerDock ||
      JackEventInSet(call, triggerJacks())) {
    UpdateHeadphoneMutes();
  }
  context()->Trace(kTracePolicy | kTraceExit, "CPolicyHPMuteSpkrs::Trigger\n", call.trigger, call.first,
                   call.second);
  return S_OK;
}

void PolicyHPMuteSpkrs::UpdateHeadphoneMutes() {
  context()->Trace(kTracePolicy | kTraceEntry, "CPolicyHPMuteSpkrs::UpdateHeadphoneMutes\n");
  const PolicyJacks jacks(context());
  if (jacks.usable()) {
    const Masks masks =
        ReasonMasks(CountPluggedAs(jacks, jsHeadphone, triggerJacks()) > 0, muteHeadphones, muteHeadphonesClear);
    context()->Trace(kTracePolicy | kTraceEntry, "CPolicyHPMuteSpkrs::MuteSelectedJacks %x %x %x\n", masks.andMask,
                     masks.orMask, affectsJacks());
    (void)MuteJacks(jacks, masks, affectsJacks(), true);
    context()->Trace(kTracePolicy | kTraceExit, "CPolicyHPMuteSpkrs::MuteSelectedJacks\n");
  }
  context()->Trace(kTracePolicy | kTraceExit, "CPolicyHPMuteSpkrs::UpdateHeadphoneMutes\n");
}

Status PolicySpkrMuteSpkrs::OnTrigger(const PolicyTrigger& call) {
  if (call.trigger != kPolicyTriggerDock && !JackEventInSet(call, triggerJacks())) return S_OK;
  const PolicyJacks jacks(context());
  if (!jacks.usable()) return S_OK;
  const Masks masks = ReasonMasks(CountPluggedAs(jacks, jsSpkr, -1) > 0, muteSpeakers, muteSpeakersClear);
  (void)MuteJacks(jacks, masks, affectsJacks(), true);
  return S_OK;
}

Status PolicyJackInsertMuteSpkrs::OnTrigger(const PolicyTrigger& call) {
  if (call.trigger != kPolicyTriggerJackInsert || !JackInSet(triggerJacks(), call.first)) return S_OK;
  const PolicyJacks jacks(context());
  const Masks masks = ReasonMasks(call.second != 0, muteJackInsertPolicy, muteJackInsertPolicyClear);
  const int32_t others = ~(int32_t{1} << call.first) & kFirstTenJacks;
  (void)MuteJacks(jacks, masks, others, false);
  return S_OK;
}

}  // namespace vexosrv
