// The time a freshly biased microphone needs before it can be trusted, counted
// down by the polling tick, with the alerts that tell front ends about it.
#include "VexoSrv/sensing/jack.h"

namespace vexosrv {

using automation::S_OK;
using automation::Status;

Status Jack::do_get_MicBiasChargeDelay(int32_t* value) { return Get(value, micBiasChargeDelay_); }
Status Jack::do_put_MicBiasChargeDelay(int32_t value) { return Set(micBiasChargeDelay_, value); }
Status Jack::do_get_MicBiasChargeRemainingTime(int32_t* value) { return Get(value, micBiasChargeRemaining_); }

Status Jack::do_put_MicBiasChargeRemainingTime(int32_t value) {
  if (value < 0) value = 0;
  // Only a plugged-in microphone is charging; an empty socket raises no alert.
  if (InUseNow()) {
    if (micBiasChargeRemaining_ == 0 && value >= 1) {
      context_->SendAlert(kMicBiasChargeAlert, index_, kNotifyDisplay);
    } else if (micBiasChargeRemaining_ >= 1 && value == 0) {
      context_->SendAlert(kMicBiasChargeAlert, index_, kNotifyRemove);
    }
  }
  micBiasChargeRemaining_ = value;
  return S_OK;
}

// Nothing in the server keeps the time of the last bias change.
Status Jack::do_get_MsecsSinceLastMicBiasChange(int32_t* value) { return Get<int32_t>(value, 0); }

}  // namespace vexosrv
