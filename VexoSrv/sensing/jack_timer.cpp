// One polling tick of a jack: notice a plug going in or out, claim or release a
// shared pin, bring the pin to the jack's configuration and count down the
// microphone's bias charge.
#include "VexoSrv/sensing/jack.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;

void Jack::OnEmptied() {
  sense_.sensedDevice = jsNone;
  // The readings left behind say "nothing there", so a later analysis of the
  // empty socket does not find the old device.
  const int32_t good = sense_.readingsGood < 0 ? 0
                       : sense_.readingsGood > JackSenseData::kMaxReadings ? JackSenseData::kMaxReadings
                                                                          : sense_.readingsGood;
  for (auto& channel : sense_.readings) {
    for (int32_t i = 0; i < good; ++i) channel[static_cast<size_t>(i)] = 0;
  }
  sense_.validReadings = {1, 1};
  if (AutoConfigEnabledFor(jsbmNone) && configuration_ != jsNone) {
    context_->Trace(kTraceJS, "Configuring new empty jack");
    (void)put_Configuration(jsNone);  // a jack off its pin keeps the value for later
  }
  (void)context_->TriggerPolicy(kPolicyTriggerJackInsert, index_, 0);
  // A failed notification leaves the tick to go on.
  if (const Status s = PerformNotification(); automation::Failed(s)) {
    context_->Trace(kTraceJS, "Jack %d: notification failed (0x%08x)", index_, s);
  }
}

Status Jack::do_TimerCallback() {
  const bool plugged = InUseNow();
  Ref<IPin> pin = OurPin();
  if (!pin) {
    return automation::Error(E_UNEXPECTED, "Jack " + std::to_string(index_) + ": codec " +
                                               std::to_string(parentCodecIndex_) + " has no pin " +
                                               std::to_string(pinIndex_) + ".");
  }
  bool granted = false;
  if (plugged) {
    if (sense_.sensedDevice == jsNone) {
      // Something new went into a socket known to be empty: sense it afresh.
      sense_.sensedDevice = jsUnknown;
      sense_.sensesAttempted = 0;
      (void)context_->TriggerPolicy(kPolicyTriggerJackInsert, index_, 1);
    }
    int32_t answer = 0;
    granted = automation::Succeeded(pin->Gimme(&answer, pinSharePriority_)) && answer != 0;
  } else if (sense_.sensedDevice != jsNone) {
    OnEmptied();
  }
  if (!NotifyEnabledFor(jsbmAll) && !AutoConfigEnabledFor(jsbmAll)) return S_OK;

  if (plugged && granted) {
    JackSense onPin = jsUnknown;
    if (automation::Succeeded(pin->get_Configuration(&onPin)) && onPin != configuration_) {
      (void)pin->put_Configuration(configuration_);
    }
  }
  if (micBiasChargeRemaining_ > 0) {
    const int32_t next = plugged && granted ? micBiasChargeRemaining_ - context_->PollingPeriod() : 0;
    (void)put_MicBiasChargeRemainingTime(next);
  }
  if (pinSharePriority_ != 0 && !plugged) {
    int16_t holder = 0;
    if (automation::Succeeded(pin->get_JackSharePriority(&holder)) && holder == pinSharePriority_) {
      (void)pin->LetGo(pinSharePriority_);
    }
  }
  return S_OK;
}

}  // namespace vexosrv
