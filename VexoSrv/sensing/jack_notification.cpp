// Telling the user what sensing found in a jack: an alert for a microphone or
// headphone the jack is marked to report, and the jack-changed event for
// every device the jack's notification covers.
#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_analysis.h"

namespace vexosrv {

using automation::S_OK;
using automation::Status;

Status Jack::do_PerformNotification() {
  const JackSense sensed = sense_.sensedDevice;
  if (!NotifyEnabledFor(DeviceBit(sensed))) return S_OK;
  if (sensed == jsMic) {
    context_->SendAlert(kMicNotSupportedAlert, index_, kNotifyDisplay);
  } else if (sensed == jsHeadphone) {
    context_->SendAlert(kHPNotSupportedAlert, index_, kNotifyDisplay);
  }
  context_->SendJackChange(parentCodecIndex_, index_, sensed);
  return S_OK;
}

}  // namespace vexosrv
