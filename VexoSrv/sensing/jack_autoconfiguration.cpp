// A jack retasking itself to the device sensing found in it, when its
// settings allow that device.
#include "VexoSrv/sensing/jack_autoconfiguration.h"

#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_analysis.h"

namespace vexosrv {

using automation::S_OK;
using automation::Status;

namespace {

bool IsSpeakerKind(JackSense mode) { return mode == jsSpkr || mode == jsSurround || mode == jsCenterLFE; }

// The output a sensed speaker makes of a socket; jsUnknown when it takes none.
JackSense SpeakerKind(int32_t supportedDevices, JackSense defaultSpeakerMode) {
  switch (supportedDevices & jsbmAllSpeakers) {
    case 0: return jsUnknown;
    case jsbmSpkr: return jsSpkr;
    case jsbmSurround: return jsSurround;
    case jsbmCenterLFE: return jsCenterLFE;
    default:
      // Several kinds: the one the user chose for this socket, else front speakers.
      return IsSpeakerKind(defaultSpeakerMode) ? defaultSpeakerMode : jsSpkr;
  }
}

}  // namespace

JackSense AutoConfigurationTarget(JackSense sensed, JackSense configured, int32_t supportedDevices,
                                  JackSense defaultSpeakerMode) {
  // A sensed speaker may still need another kind of speaker output.
  if (configured == sensed && sensed != jsSpkr) return jsUnknown;
  JackSense target = jsUnknown;
  switch (sensed) {
    case jsSpkr: target = SpeakerKind(supportedDevices, defaultSpeakerMode); break;
    case jsMic:
    case jsHeadphone:
    case jsSurround:
    case jsCenterLFE:
    case jsSpdifIn:
    case jsSpdifOut: target = sensed; break;
    default: break;  // a line input, nothing or an auxiliary device keeps the configuration
  }
  return target == configured ? jsUnknown : target;
}

Status Jack::do_PerformAutoconfiguration() {
  const JackSense sensed = sense_.sensedDevice;
  if (!AutoConfigEnabledFor(DeviceBit(sensed))) return S_OK;
  const JackSense target = AutoConfigurationTarget(sensed, configuration_, supportedDevices_, defaultSpeakerMode_);
  return target == jsUnknown ? S_OK : put_Configuration(target);
}

}  // namespace vexosrv
