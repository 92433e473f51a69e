// The plug switch (read directly or behind the codec's jack-detect
// multiplexer), whether the jack is in use, and whether it holds its pin.
#include "VexoSrv/sensing/jack.h"

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;

Status Jack::do_QuerySwitch(int32_t* result) {
  *result = kNoJackSenseGpio;
  bool useCache = false;
  if (muxState_ != gpioNoMux) {
    // The multiplexer shows one jack's switch at a time; while it shows
    // another's, this jack's last reading stands.
    GpioNames muxLine = gpioUnassociated;
    Ref<ICodec> codec = ParentCodec();
    if (codec && automation::Succeeded(codec->get_GpioMuxIndex(&muxLine))) {
      if (Ref<IGPIO> line = CodecLine(muxLine)) {
        int32_t state = 0;
        useCache = automation::Failed(line->get_PinState(&state)) || state != muxState_;
      }
    }
  }
  if (useCache) {
    *result = lastSwitch_;
    return S_OK;
  }
  Ref<IGPIO> line = switchGpio_ != gpioUnassociated ? CodecLine(switchGpio_) : nullptr;
  if (!line) return S_OK;
  int32_t state = 0;
  const Status s = line->get_PinStateEx(location_, color_, &state);
  if (automation::Failed(s)) return s;
  lastSwitch_ = state;
  *result = state;
  return S_OK;
}

bool Jack::InUseNow() {
  if (disconnected_ != discNormal) return false;
  int32_t answer = 0;
  // A jack without a switch line (-1) cannot tell, and counts as in use.
  return automation::Succeeded(QuerySwitch(&answer)) && answer != 0;
}

Status Jack::do_get_InUse(int32_t* value) {
  *value = InUseNow() ? 1 : 0;
  return S_OK;
}

bool Jack::IsLive() {
  if (pinSharePriority_ == 0) return true;
  if (!InUseNow()) return false;
  Ref<IPin> pin = OurPin();
  int16_t holder = 0;
  return pin && automation::Succeeded(pin->get_JackSharePriority(&holder)) && holder == pinSharePriority_;
}

Status Jack::do_get_IsLiveJack(int32_t* value) {
  *value = IsLive() ? 1 : 0;
  return S_OK;
}

Status Jack::do_get_JackSwitchGpioIndex(GpioNames* value) { return Get(value, switchGpio_); }
Status Jack::do_put_JackSwitchGpioIndex(GpioNames value) { return Set(switchGpio_, value); }
Status Jack::do_get_JSGpioMuxState(GpioMuxStates* value) { return Get(value, muxState_); }
Status Jack::do_put_JSGpioMuxState(GpioMuxStates value) { return Set(muxState_, value); }

Status Jack::do_get_Pin(Ref<IPin>* value) {
  *value = OurPin();
  return S_OK;
}

Status Jack::do_get_JackSwitchGpio(Ref<IGPIO>* value) {
  *value = switchGpio_ != gpioUnassociated ? CodecLine(switchGpio_) : nullptr;
  return S_OK;
}

}  // namespace vexosrv
