// A jack retasking itself to the device sensing found in it, when its
// settings allow that device.
#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_analysis.h"

namespace vexosrv {

using automation::S_OK;
using automation::Status;

JackSense Jack::SpeakerKindToConfigure() const {
  const int32_t kinds = supportedDevices_ & jsbmAllSpeakers;
  switch (kinds) {
    case 0: return jsUnknown;  // the socket takes no speaker
    case jsbmSpkr: return jsSpkr;
    case jsbmSurround: return jsSurround;
    case jsbmCenterLFE: return jsCenterLFE;
    default:
      // Several kinds: the one the user chose for this socket, else front speakers.
      return defaultSpeakerMode_ == jsSpkr || defaultSpeakerMode_ == jsSurround || defaultSpeakerMode_ == jsCenterLFE
                 ? defaultSpeakerMode_
                 : jsSpkr;
  }
}

Status Jack::do_PerformAutoconfiguration() {
  const JackSense sensed = sense_.sensedDevice;
  if (!AutoConfigEnabledFor(DeviceBit(sensed))) return S_OK;
  // A sensed speaker may still need another kind of speaker output.
  if (configuration_ == sensed && sensed != jsSpkr) return S_OK;
  JackSense target = jsUnknown;
  switch (sensed) {
    case jsSpkr: target = SpeakerKindToConfigure(); break;
    case jsMic:
    case jsHeadphone:
    case jsSurround:
    case jsCenterLFE:
    case jsSpdifIn:
    case jsSpdifOut: target = sensed; break;
    default: break;  // a line input, nothing or an auxiliary device keeps the configuration
  }
  if (target == jsUnknown || target == configuration_) return S_OK;
  return put_Configuration(target);
}

}  // namespace vexosrv
