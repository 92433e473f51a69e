// What a configuration does to a pin: the microphone bias, the routing through
// the selectors, the output multiplexer and the headphone amplifier, the stored
// configuration and the policy trigger.
#include <string>

#include "VexoSrv/hardware/pin.h"
#include "automation/status.h"

namespace vexosrv {

using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

// When a configuration is refused under the microphone-bias rules.
enum class BiasRule { kNone, kNeedsBiasLine, kNotHardwired };
// A selector either lets go of the pin or takes it while the input is not muted.
enum class Selector { kOff, kOpen };
// The output source: muted, the front DACs (or the analog mixer on a model
// without the digital path), or a fixed source.
enum class Output { kMuted, kFront, kDacB, kDacC };

struct RouteRow {
  JackSense value;
  BiasRule rule;
  Selector mic;
  Selector line;
  bool input;  // sets muteIsInput, else clears it
  Output out;
  bool headphone;
};

constexpr RouteRow kRoutes[] = {
    {jsNone, BiasRule::kNone, Selector::kOff, Selector::kOff, true, Output::kMuted, false},
    {jsMic, BiasRule::kNeedsBiasLine, Selector::kOpen, Selector::kOff, true, Output::kMuted, false},
    {jsSpkr, BiasRule::kNotHardwired, Selector::kOff, Selector::kOff, false, Output::kFront, false},
    {jsHeadphone, BiasRule::kNotHardwired, Selector::kOff, Selector::kOff, false, Output::kFront, true},
    {jsLineIn, BiasRule::kNotHardwired, Selector::kOff, Selector::kOpen, true, Output::kMuted, false},
    {jsSurround, BiasRule::kNotHardwired, Selector::kOff, Selector::kOff, false, Output::kDacB, false},
    {jsCenterLFE, BiasRule::kNotHardwired, Selector::kOff, Selector::kOff, false, Output::kDacC, false},
    {jsSpdifIn, BiasRule::kNone, Selector::kOff, Selector::kOff, true, Output::kMuted, false},
    {jsSpdifOut, BiasRule::kNone, Selector::kOff, Selector::kOff, true, Output::kMuted, false},
    {jsAux, BiasRule::kNotHardwired, Selector::kOff, Selector::kOpen, true, Output::kMuted, false},
};

const RouteRow* RouteFor(JackSense value) {
  for (const RouteRow& r : kRoutes) {
    if (r.value == value) return &r;
  }
  return nullptr;
}

pinOutputMuxState OutputState(Output out, bool digitalModel) {
  switch (out) {
    case Output::kFront: return digitalModel ? pinOutputDacA : pinOutputMixer;
    case Output::kDacB: return pinOutputDacB;
    case Output::kDacC: return pinOutputDacC;
    case Output::kMuted: break;
  }
  return pinOutputMute;
}

bool IsInput(IGPIO& line) {
  int32_t input = 0;
  return automation::Succeeded(line.get_Input(&input)) && input != 0;
}

}  // namespace

bool Pin::MicBiasRuleFails(JackSense value) const {
  const RouteRow* route = RouteFor(value);
  if (!enforceMicBiasRules_ || route == nullptr) return false;
  switch (route->rule) {
    case BiasRule::kNeedsBiasLine: return micBiasGpio_ < 0 && micBiasMode_ != MicBiasModeHardwired;
    case BiasRule::kNotHardwired: return micBiasMode_ == MicBiasModeHardwired;
    case BiasRule::kNone: break;
  }
  return false;
}

void Pin::Route(JackSense value, bool digitalModel) {
  const RouteRow* route = RouteFor(value);
  if (route == nullptr) return;
  const int32_t open = micMute_ == Unmute ? 1 : 0;
  // Each step stands alone: one that the model refuses (a model without the
  // selectors or the output multiplexer) does not stop the others.
  (void)put_IsMicInMuxInput(route->mic == Selector::kOpen ? open : 0);
  (void)put_IsLineInMuxInput(route->line == Selector::kOpen ? open : 0);
  if (route->input) {
    (void)MuteSetWithAndOr(muteClearNone, muteIsInput);
  } else {
    (void)MuteSetWithAndOr(muteIsInputClear, muteNone);
  }
  (void)put_OutputMuxState(OutputState(route->out, digitalModel));
  (void)put_DrivingHeadphones(route->headphone ? 1 : 0);
}

Status Pin::do_get_Configuration(JackSense* value) {
  if (configuration_ == jsHeadphone) {
    // Another pin may have taken the amplifier away.
    int32_t driving = 0;
    if (automation::Failed(get_DrivingHeadphones(&driving)) || driving == 0) configuration_ = jsNone;
  }
  *value = configuration_;
  return S_OK;
}

Status Pin::do_put_Configuration(JackSense value) {
  SetMicBiasFor(value);
  // A configuration the bias rules refuse leaves the routing as it was; it is
  // still recorded and reported.
  if (!MicBiasRuleFails(value)) Route(value, context_->DigitalModel());
  ApplyMuteFlags();
  configuration_ = value;
  const int16_t jackIndex = FindJackIndex();
  StorePinConfiguration(jackIndex, value);
  return context_->TriggerPolicy(kPolicyTriggerJackConfig, jackIndex, value);
}

void Pin::StorePinConfiguration(int16_t jackIndex, JackSense value) const {
  if (jackIndex < 0) return;
  // The jack's own number names its key; it equals the position unless the
  // board's jack keys have gaps, and then the position would be another jack's key.
  const int number = context_->JackKeyNumber(jackIndex);
  context_->WriteSetting(kRegUser, "JackSense2\\Jack" + std::to_string(number + 1), "PinConfiguration", value);
}

void Pin::SetMicBiasFor(JackSense value) {
  if (micBiasGpio_ < 0) return;
  const bool mic = value == jsMic;
  // The bias line and the jack take what they can; a line kind or a jack that
  // refuses one setting leaves the rest of the configuration to go on.
  if (Ref<IGPIO> line = CodecGpio(micBiasGpio_)) {
    if (mic) {
      if (IsInput(*line)) (void)line->put_Input(0);
      (void)line->put_PinState(1);
    } else if (micBiasMode_ == MicBiasModeTristate) {
      if (!IsInput(*line)) (void)line->put_Input(1);  // the bias floats
    } else {
      if (IsInput(*line)) (void)line->put_Input(0);
      (void)line->put_PinState(0);
    }
  }
  Ref<IJack> jack = OurJack();
  if (!jack) return;
  if (micBiasMode_ == MicBiasModeInvertsGpio) {
    // The bias voltage reaches the plug switch and turns its reading around.
    GpioNames switchLine = gpioUnassociated;
    if (automation::Succeeded(jack->get_JackSwitchGpioIndex(&switchLine)) && switchLine != gpioUnassociated) {
      if (Ref<IGPIO> line = CodecGpio(switchLine)) (void)line->put_InvertedByMicBias(mic ? 1 : 0);
    }
  }
  if (mic) {
    int32_t delay = 0;
    if (automation::Succeeded(jack->get_MicBiasChargeDelay(&delay))) (void)jack->put_MicBiasChargeRemainingTime(delay);
    return;
  }
  int32_t remaining = 0;
  if (automation::Succeeded(jack->get_MicBiasChargeRemainingTime(&remaining)) && remaining > 0) {
    (void)jack->put_MicBiasChargeRemainingTime(0);
    context_->SendAlert(kMicBiasChargeAlert, FindJackIndex(), kNotifyRemove);
  }
}

void Pin::ConfigureBiasGpio() {
  if (micBiasGpio_ < gpio0 || micBiasGpio_ > gpioX || micBiasMode_ == MicBiasModeHardwired) return;
  Ref<IGPIO> line = CodecGpio(micBiasGpio_);
  if (!line) return;
  // A line kind that cannot take one of these settings refuses it; the rest apply.
  if (micBiasMode_ == MicBiasModeTristate) {
    if (!IsInput(*line)) (void)line->put_Input(1);
  } else if (IsInput(*line)) {
    (void)line->put_Input(0);
  }
  (void)line->put_Inverted(micBiasPolarity_ == 0 ? 1 : 0);
  // The bias starts off.
  (void)line->put_PinState(0);
  (void)line->put_Sticky(0);
}

}  // namespace vexosrv
