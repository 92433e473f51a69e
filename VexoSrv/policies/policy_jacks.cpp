/*
 * Reads jacks and pins for the policies through automation members. PolicyJacks captures the
 * collection and its count once, when it is constructed. Jack and Pin then fetch an item on every
 * call. The free functions each read one property and answer false when the read fails, so a bad
 * jack is simply left out.
 */
#include "VexoSrv/policies/policy_jacks.h"

namespace vexosrv {

using automation::Failed;
using automation::Ref;
using automation::Succeeded;

PolicyJacks::PolicyJacks(PolicyContext* context) {
  // With a null context, count_ stays 0, so usable is false and every index gets null.
  if (context == nullptr) return;
  jacks_ = context->Jacks();
  int32_t count = 0;
  if (jacks_ && Succeeded(jacks_->get_Count(&count))) count_ = count;
}

Ref<IJack> PolicyJacks::Jack(int32_t index) const {
  Ref<IJack> jack;
  // The bounds check also protects against a null jacks_, because count_ stays 0 whenever jacks_
  // could not be read.
  if (index < 0 || index >= count_ || Failed(jacks_->Item(index, &jack))) return nullptr;
  return jack;
}

Ref<IPin> PolicyJacks::Pin(int32_t index) const {
  Ref<IJack> jack = Jack(index);
  Ref<IPin> pin;
  if (!jack || Failed(jack->get_Pin(&pin))) return nullptr;
  return pin;
}

bool PinConfiguredAs(IJack& jack, JackSense configuration) {
  Ref<IPin> pin;
  JackSense value = jsUnknown;
  // This tests the pin's configuration, while JackConfiguredAsInput tests the jack's.
  return Succeeded(jack.get_Pin(&pin)) && pin && Succeeded(pin->get_Configuration(&value)) &&
         value == configuration;
}

bool IsInputConfiguration(JackSense configuration) { return configuration == jsMic || configuration == jsLineIn; }

bool JackConfiguredAsInput(IJack& jack) {
  JackSense value = jsUnknown;
  return Succeeded(jack.get_Configuration(&value)) && IsInputConfiguration(value);
}

bool SomethingPluggedIn(IJack& jack, bool orNoSwitch) {
  int32_t state = 0;
  if (Failed(jack.QuerySwitch(&state))) return false;
  // The input selector passes true, so a jack without a plug switch counts as plugged. The mute
  // policies pass false.
  return state == kSomethingPluggedIn || (orNoSwitch && state == kNoJackSenseGpio);
}

bool ConnectedNormally(IJack& jack) {
  Disconnects state = discNormal;
  return Succeeded(jack.get_Disconnected(&state)) && state == discNormal;
}

bool IsLiveJack(IJack& jack) {
  int32_t live = 0;
  return Succeeded(jack.get_IsLiveJack(&live)) && live != 0;
}

}  // namespace vexosrv
