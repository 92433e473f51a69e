#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/object.h"
#include "automation/status.h"

namespace vexosrv {

// A jack: its identity and the few values its pin works with; its other members
// answer E_NOTIMPL.
class Jack final : public automation::Object<IJackDefaults> {
 public:
  // The number of the jack's settings key.
  int16_t index() const { return index_; }

 protected:
  automation::Status do_Init(int16_t Index, AC97FunctionCode PinIndex, int16_t ParentCodecIndex) override {
    index_ = Index;
    pinIndex_ = PinIndex;
    parentCodecIndex_ = ParentCodecIndex;
    return automation::S_OK;
  }

  automation::Status do_get_PinIndex(AC97FunctionCode* value) override { return Get(value, pinIndex_); }
  automation::Status do_get_ParentCodecIndex(int16_t* value) override { return Get(value, parentCodecIndex_); }

  automation::Status do_get_DaisyChain(DaisyChain* value) override { return Get(value, daisyChain_); }
  automation::Status do_put_DaisyChain(DaisyChain value) override {
    daisyChain_ = value;
    // Serial positions claim the pin with falling priority; the last serial
    // position gets 0, like an unshared jack.
    if (value == dcNoDaisyChain) {
      pinSharePriority_ = 0;
    } else if (value != dc3rdParallelDaisyChained) {
      pinSharePriority_ = static_cast<int16_t>(2 - value);
    }
    return automation::S_OK;
  }
  automation::Status do_get_PinSharePriority(int16_t* value) override { return Get(value, pinSharePriority_); }

  automation::Status do_get_Configuration(JackSense* value) override { return Get(value, configuration_); }
  automation::Status do_put_Configuration(JackSense value) override {
    configuration_ = value;
    return automation::S_OK;
  }

  automation::Status do_get_JackSwitchGpioIndex(GpioNames* value) override { return Get(value, switchGpio_); }
  automation::Status do_put_JackSwitchGpioIndex(GpioNames value) override {
    switchGpio_ = value;
    return automation::S_OK;
  }

  automation::Status do_get_MicBiasChargeDelay(int32_t* value) override { return Get(value, micBiasChargeDelay_); }
  automation::Status do_put_MicBiasChargeDelay(int32_t value) override {
    micBiasChargeDelay_ = value;
    return automation::S_OK;
  }
  automation::Status do_get_MicBiasChargeRemainingTime(int32_t* value) override {
    return Get(value, micBiasChargeRemaining_);
  }
  automation::Status do_put_MicBiasChargeRemainingTime(int32_t value) override {
    micBiasChargeRemaining_ = value < 0 ? 0 : value;
    return automation::S_OK;
  }

 private:
  template <class T>
  static automation::Status Get(T* out, T value) {
    *out = value;
    return automation::S_OK;
  }

  int16_t index_ = 0;
  AC97FunctionCode pinIndex_ = kfcPins35_36;
  int16_t parentCodecIndex_ = 0;
  DaisyChain daisyChain_ = dcNoDaisyChain;
  int16_t pinSharePriority_ = 0;
  JackSense configuration_ = jsNone;
  GpioNames switchGpio_ = gpioUnassociated;
  int32_t micBiasChargeDelay_ = 0;
  int32_t micBiasChargeRemaining_ = 0;
};

}  // namespace vexosrv
