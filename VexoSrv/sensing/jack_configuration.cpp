// What the jack is configured as and how it shares its pin, and the wishes that
// steer sensing: supported devices, auto-configuration, notification, speaker
// modes and setups, alternate devices.
#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_analysis.h"
#include "automation/error_info.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;

Status Jack::do_get_Configuration(JackSense* value) { return Get(value, configuration_); }

Status Jack::do_put_Configuration(JackSense value) {
  configuration_ = value;
  // A jack that does not hold its pin only records the value; the tick writes
  // it when the jack takes the pin back.
  if (!IsLive()) return S_OK;
  Ref<IPin> pin = OurPin();
  if (!pin) return automation::Error(E_UNEXPECTED, "The jack's codec has no pin " + std::to_string(pinIndex_) + ".");
  JackSense current = jsUnknown;
  const Status s = pin->get_Configuration(&current);
  if (automation::Succeeded(s) && current == value) return s;
  return pin->put_Configuration(value);
}

Status Jack::do_get_DaisyChain(DaisyChain* value) { return Get(value, daisyChain_); }

Status Jack::do_put_DaisyChain(DaisyChain value) {
  daisyChain_ = value;
  // Serial positions claim the pin with falling priority; the third serial
  // position gets 0, the value that also means not shared. The third parallel
  // position keeps whatever priority the jack had.
  if (value == dcNoDaisyChain) {
    pinSharePriority_ = 0;
  } else if (value != dc3rdParallelDaisyChained) {
    pinSharePriority_ = static_cast<int16_t>(2 - value);
  }
  return S_OK;
}

Status Jack::do_get_PinSharePriority(int16_t* value) { return Get(value, pinSharePriority_); }

Status Jack::do_get_Notify(JackSenseBitmaps* value) { return Get(value, notify_); }

Status Jack::do_put_Notify(JackSenseBitmaps value) {
  const bool before = NotifyEnabledFor(jsbmAll);
  notify_ = value;
  // Newly wanted news comes at once, unless auto-configuration already ticks the jack.
  if (NotifyEnabledFor(jsbmAll) && !before && !AutoConfigEnabledFor(jsbmAll)) (void)TimerCallback();
  return S_OK;
}

Status Jack::do_get_AutoConfigure(JackSenseBitmaps* value) { return Get(value, autoConfigure_); }
Status Jack::do_put_AutoConfigure(JackSenseBitmaps value) { return Set(autoConfigure_, value); }
Status Jack::do_get_AutoConfigureSupported(JackSenseBitmaps* value) { return Get(value, autoConfigureSupported_); }
Status Jack::do_put_AutoConfigureSupported(JackSenseBitmaps value) { return Set(autoConfigureSupported_, value); }
Status Jack::do_get_SupportedDevices(JackSenseBitmaps* value) { return Get(value, supportedDevices_); }
Status Jack::do_put_SupportedDevices(JackSenseBitmaps value) { return Set(supportedDevices_, value); }
Status Jack::do_get_AlternateDevice(JackSenseBitmaps* value) { return Get(value, alternateDevice_); }
Status Jack::do_put_AlternateDevice(JackSenseBitmaps value) { return Set(alternateDevice_, value); }

Status Jack::do_get_IsDeviceSupported(int32_t* value) {
  const JackSense sensed = sense_.sensedDevice;
  if (sensed == jsUnknown) {
    *value = 0;
  } else if (sensed == jsSpkr) {
    // Any kind of speaker socket takes a speaker.
    *value = (supportedDevices_ & jsbmAllSpeakers) != 0 ? 1 : 0;
  } else {
    *value = (supportedDevices_ & DeviceBit(sensed)) != 0 ? 1 : 0;
  }
  return S_OK;
}

Status Jack::do_get_DefaultSpeakerMode(JackSense* value) { return Get(value, defaultSpeakerMode_); }

Status Jack::do_put_DefaultSpeakerMode(JackSense value) {
  if (value != jsSpkr && value != jsSurround && value != jsCenterLFE) {
    return automation::Error(E_INVALIDARG, "DefaultSpeakerMode " + std::to_string(value) +
                                               " is not a speaker kind (2, 5 or 6)");
  }
  return Set(defaultSpeakerMode_, value);
}

Status Jack::do_get_SpkrSetupConfig(int32_t Index, int32_t* value) {
  *value = spkrSetupConfig_[static_cast<size_t>(Index)];  // Index 0..3, checked by the interface
  return S_OK;
}

Status Jack::do_put_SpkrSetupConfig(int32_t Index, int32_t value) {
  spkrSetupConfig_[static_cast<size_t>(Index)] = value;
  return S_OK;
}

}  // namespace vexosrv
