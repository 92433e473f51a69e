#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/hardware/codec_register_fields.h"
#include "VexoSrv/hardware/hardware_context.h"
#include "automation/object.h"
#include "automation/ref.h"

namespace vexosrv {

class GPIOs;
class Pins;

// One codec chip on the audio link: its identity, its seven GPIO lines and
// fifteen pin groups, and the vendor register fields it presents as properties.
// While the codec sits in an absent dock (discUndocked) nothing reaches the
// hardware: every put is cached and flagged, and replayed when it returns.
// Everything reaches the hardware through the context its owner hands it, which
// the codec hands on to its lines and pins.
class Codec final : public automation::Object<ICodec> {
 public:
  explicit Codec(std::shared_ptr<HardwareContext> context);
  ~Codec() override;

  // --- plain accessors for the rest of the model ---
  int16_t index() const { return index_; }
  Disconnects disconnected() const { return disconnected_; }
  AC97CodecID chipId() const { return chipId_; }
  int32_t typeRevId() const { return typeRevId_; }
  GPIOs* gpios() const { return gpios_.get(); }
  Pins* pins() const { return pins_.get(); }
  const std::shared_ptr<HardwareContext>& context() const { return context_; }
  // The settings key of this codec ("JackSense2\Codec1" for index 0).
  std::string SettingsKey() const;

 protected:
  // --- ICodec ---
  automation::Status do_get_TypeRevID(int32_t* value) override;
  automation::Status do_get_Jacks(automation::Ref<IJacks>* value) override;
  automation::Status do_get_JackSenseSupported(int32_t* value) override;
  automation::Status do_get_CodecIndex(int16_t* value) override;
  automation::Status do_get_Pins(automation::Ref<IPins>* value) override;
  automation::Status do_get_GPIOs(automation::Ref<IGPIOs>* value) override;
  automation::Status do_get_AC97Level(AC97RevID* value) override;
  automation::Status do_get_SpdifInMode(SpdifInSelectEnable* value) override;
  automation::Status do_put_SpdifInMode(SpdifInSelectEnable value) override;
  automation::Status do_get_Headphone3dB(int32_t* value) override;
  automation::Status do_put_Headphone3dB(int32_t value) override;
  automation::Status do_get_ADCInvert(int32_t* value) override;
  automation::Status do_put_ADCInvert(int32_t value) override;
  automation::Status do_get_DACAInvert(int32_t* value) override;
  automation::Status do_put_DACAInvert(int32_t value) override;
  automation::Status do_get_DACBInvert(int32_t* value) override;
  automation::Status do_put_DACBInvert(int32_t value) override;
  automation::Status do_get_DACCLInvert(int32_t* value) override;
  automation::Status do_put_DACCLInvert(int32_t value) override;
  automation::Status do_get_DACCRInvert(int32_t* value) override;
  automation::Status do_put_DACCRInvert(int32_t value) override;
  automation::Status do_get_DACASwap(int32_t* value) override;
  automation::Status do_put_DACASwap(int32_t value) override;
  automation::Status do_get_DACBSwap(int32_t* value) override;
  automation::Status do_put_DACBSwap(int32_t value) override;
  automation::Status do_get_DACCSwap(int32_t* value) override;
  automation::Status do_put_DACCSwap(int32_t value) override;
  automation::Status do_get_Pin47Mode(Pin47Configuration* value) override;
  automation::Status do_put_Pin47Mode(Pin47Configuration value) override;
  automation::Status do_get_MicInputMuxSource(pinInputMuxState* value) override;
  automation::Status do_put_MicInputMuxSource(pinInputMuxState value) override;
  automation::Status do_get_LineInputMuxSource(pinInputMuxState* value) override;
  automation::Status do_put_LineInputMuxSource(pinInputMuxState value) override;
  automation::Status do_get_HeadphoneDriveState(HeadphoneDriveStates* value) override;
  automation::Status do_put_HeadphoneDriveState(HeadphoneDriveStates value) override;
  automation::Status do_get_VRefOutState(VRefOutMode* value) override;
  automation::Status do_put_VRefOutState(VRefOutMode value) override;
  automation::Status do_get_SVID(int32_t* value) override;
  automation::Status do_get_SSID(int32_t* value) override;
  automation::Status do_get_HasSpdifOut(int32_t* value) override;
  automation::Status do_get_HasSpdifIn(int32_t* value) override;
  automation::Status do_get_HasQuorantJacks(int32_t* value) override;
  automation::Status do_get_GpioPower(int32_t* value) override;
  automation::Status do_put_GpioPower(int32_t value) override;
  automation::Status do_Init(int16_t Index) override;
  automation::Status do_get_MfrID(AC97MfrID* value) override;
  automation::Status do_get_ChipID(AC97CodecID* value) override;
  automation::Status do_DebugDump() override;
  automation::Status do_get_Register(int16_t pageregnum, int16_t lobit, int16_t hibit, int16_t* value) override;
  automation::Status do_put_Register(int16_t pageregnum, int16_t lobit, int16_t hibit, int16_t value) override;
  automation::Status do_LoadSettingsFromRegistry() override;
  automation::Status do_SaveSettingsToRegistry() override;
  automation::Status do_get_JackSenseDoubleRate(int32_t* value) override;
  automation::Status do_put_JackSenseDoubleRate(int32_t value) override;
  automation::Status do_get_GpioMuxIndex(GpioNames* value) override;
  automation::Status do_put_GpioMuxIndex(GpioNames value) override;
  automation::Status do_get_GpioMuxType(GpioMuxTypes* value) override;
  automation::Status do_put_GpioMuxType(GpioMuxTypes value) override;
  automation::Status do_get_Disconnected(Disconnects* value) override;
  automation::Status do_put_Disconnected(Disconnects value) override;

 private:
  // The cached value and the replay flag of one register-backed property.
  struct FieldState {
    int32_t cache = 0;
    bool pending = false;
  };

  // The register-backed properties, all through their row of the field table
  // (codec_register_fields.cpp).
  automation::Status GetField(CodecField field, int32_t* value);
  automation::Status PutField(CodecField field, int32_t value);
  template <class T>
  automation::Status GetFieldAs(CodecField field, T* value) {
    // Starts from the caller's value: some models leave it as it was.
    auto raw = static_cast<int32_t>(*value);
    const automation::Status status = GetField(field, &raw);
    *value = static_cast<T>(raw);
    return status;
  }
  void ReadIdentity();
  automation::Status CreateGpios();
  automation::Status CreatePins();
  // Whether this model has the line (gpio0..gpioX as 0..6).
  bool HasGpioLine(int line) const;
  void SetGpiosUnavailable(GpioUnavailable state);
  void ReplayPendingFields();
  FieldState& state(CodecField field) { return fields_[static_cast<size_t>(field)]; }
  uint16_t ReadField(uint32_t pageRegister, int lowBit, int highBit) const {
    return context_->ReadField(index_, pageRegister, lowBit, highBit);
  }

  std::shared_ptr<HardwareContext> context_;
  int16_t index_ = 0;
  int32_t typeRevId_ = -1;
  AC97RevID ac97Level_ = kRevID21;
  int16_t classCode_ = 0;
  int16_t revision_ = 0;
  AC97CodecID chipId_ = static_cast<AC97CodecID>(0);
  AC97MfrID mfrId_ = static_cast<AC97MfrID>(0);
  int32_t svid_ = 0;
  int32_t ssid_ = 0;
  int32_t hasSpdifOut_ = 0;
  int32_t hasSpdifIn_ = 0;
  int32_t hasQuorantJacks_ = 0;
  GpioNames gpioMuxIndex_ = gpioUnassociated;
  GpioMuxTypes gpioMuxType_ = gmtNormal;
  Disconnects disconnected_ = discNormal;
  std::array<FieldState, kCodecFieldCount> fields_{};

  automation::Ref<IJacks> jacks_;
  automation::Ref<Pins> pins_;
  automation::Ref<GPIOs> gpios_;
};

}  // namespace vexosrv
