/*
 * PolicyMRPC keeps one headphone-or-speaker jack and the first codec's centre/LFE swap in step
 * with the speaker configuration. Init picks the jack and resets the stored swap, then, like each
 * jack insert, sets the jack from its plug switch and writes the swap to the codec. The centre/LFE
 * triggers only store or return the swap, so a stored swap reaches the codec on the next Init or
 * jack insert.
 */
#include "VexoSrv/policies/swap_jack_policy.h"

#include "VexoSrv/policies/speaker_presets.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;

Status PolicyMRPC::OnTrigger(const PolicyTrigger& call) {
  if (context() == nullptr) return Handle(call);
  context()->Trace(kTracePolicy | kTraceEntry, "CPolicyMRPC::Trigger\n", call.trigger, call.first, call.second);
  const Status status = Handle(call);
  context()->Trace(kTracePolicy | kTraceExit, "CPolicyMRPC::Trigger\n", call.trigger, call.first, call.second);
  return status;
}

Status PolicyMRPC::Handle(const PolicyTrigger& call) {
  switch (call.trigger) {
    case kPolicyTriggerInit: {
      // No jack list is an error here; a list without a direct-to-pin jack leaves jack_ null, and
      // the apply step then returns E_FAIL.
      if (const Status s = FindItsJack(); automation::Failed(s)) return s;
      return ApplyToJackAndCodec();
    }
    case kPolicyTriggerJackInsert: return ApplyToJackAndCodec();
    case kPolicyTriggerSetExtCenterLfeSwap:
      storedSwap_ = call.first;
      // *proceed stays 1 only while the LFE position is external; otherwise, including when the
      // word cannot be read, it becomes 0.
      if (call.proceed != nullptr) *call.proceed = LfeExternal() ? 1 : 0;
      return S_OK;
    case kPolicyTriggerGetExtCenterLfeSwap:
      if (call.result != nullptr) *call.result = storedSwap_;
      if (call.proceed != nullptr) *call.proceed = LfeExternal() ? 1 : 0;
      return S_OK;
    default: return S_OK;
  }
}

Status PolicyMRPC::FindItsJack() {
  jack_ = nullptr;
  storedSwap_ = 0;
  Ref<IJacks> jacks = context() != nullptr ? context()->Jacks() : nullptr;
  if (!jacks) return automation::Error(automation::E_UNEXPECTED, "There are no jacks to look at.");
  int32_t count = 0;
  if (const Status s = jacks->get_Count(&count); automation::Failed(s)) return s;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IJack> jack;
    DaisyChain position = dcSerialDirectToPin;
    if (automation::Succeeded(jacks->Item(i, &jack)) && jack && automation::Succeeded(jack->get_DaisyChain(&position)) &&
        position == dcSerialDirectToPin) {
      jack_ = jack;
      break;
    }
  }
  return S_OK;
}

Status PolicyMRPC::ApplyToJackAndCodec() {
  if (!jack_) return automation::Error(automation::E_FAIL, "The policy has no jack of its own.");
  int32_t plugged = 0;
  // A switch that cannot be read counts as empty, giving speakers.
  const JackSense wanted = automation::Succeeded(jack_->QuerySwitch(&plugged)) && plugged == kSomethingPluggedIn
                               ? jsHeadphone
                               : jsSpkr;
  JackSense configuration = jsUnknown;
  const Status read = jack_->get_Configuration(&configuration);
  // If the read fails, configuration stays jsUnknown, so the write is attempted anyway.
  if (configuration != wanted) (void)jack_->put_Configuration(wanted);

  if (Ref<ICodec> codec = context() != nullptr ? context()->CodecByIndex(0) : nullptr) {
    int32_t swap = 0;
    // Example: stored swap 1 with the LFE external writes 1; with the LFE internal or unreadable
    // it writes 0, taking the swap off.
    const int32_t wantedSwap = LfeExternal() ? storedSwap_ : 0;
    if (automation::Succeeded(codec->get_DACCSwap(&swap)) && swap != wantedSwap) (void)codec->put_DACCSwap(wantedSwap);
  }
  // Only the configuration read's status is returned; failed writes are ignored.
  return read;
}

bool PolicyMRPC::LfeExternal() {
  uint32_t word = 0;
  return automation::Succeeded(ReadSpeakerConfig(context(), &word)) &&
         SpeakerConfigMatches(word, kMatchMask, kMatchMask);
}

}  // namespace vexosrv
