#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/hardware/channels.h"
#include "VexoSrv/hardware/hardware_context.h"
#include "VexoSrv/hardware/pin_capabilities.h"
#include "automation/object.h"
#include "automation/ref.h"

namespace vexosrv {

// One pin group of a codec, identified by its function code: its channels, what
// the codec model lets it do, and the register settings behind a configuration
// (input selectors, output multiplexer and enable, headphone amplifier,
// microphone bias). It also takes impedance readings for jack sensing. Several
// jacks may share a pin; it then belongs to the one with the priority it holds.
class Pin final : public automation::Object<IPin> {
 public:
  explicit Pin(std::shared_ptr<HardwareContext> context);

  // Plain accessors for the object model.
  AC97FunctionCode functionCode() const { return fc_; }
  int16_t codecIndex() const { return codecIndex_; }
  int16_t sharePriority() const { return sharePriority_; }

 protected:
  // --- IPin ---
  automation::Status do_get_Channels(automation::Ref<IChannels>* value) override;
  automation::Status do_DebugDump() override;
  automation::Status do_get_DrivingHeadphones(int32_t* value) override;
  automation::Status do_put_DrivingHeadphones(int32_t value) override;
  automation::Status do_get_HasHeadphoneDrive(int32_t* value) override;
  automation::Status do_get_HasSplitMute(int32_t* value) override;
  automation::Status do_get_HasStereoMicPre(int32_t* value) override;
  automation::Status do_get_IsLineInMuxInput(int32_t* value) override;
  automation::Status do_put_IsLineInMuxInput(int32_t value) override;
  automation::Status do_get_IsMicInMuxInput(int32_t* value) override;
  automation::Status do_put_IsMicInMuxInput(int32_t value) override;
  automation::Status do_get_IsQuorantJack(int32_t* value) override;
  automation::Status do_get_PinName(std::string* value) override;
  automation::Status do_put_PinName(const std::string& value) override;
  automation::Status do_get_FunctionCode(AC97FunctionCode* value) override;
  automation::Status do_get_ParentCodecIndex(int16_t* value) override;
  automation::Status do_get_MicBiasGpioIndex(GpioNames* value) override;
  automation::Status do_put_MicBiasGpioIndex(GpioNames value) override;
  automation::Status do_Init(AC97FunctionCode PinIndex, int16_t ParentCodecIndex, AC97FunctionCode fc) override;
  automation::Status do_MeasureImpedance(int32_t* impedance, int16_t TipRing, int16_t WinComp,
                                         int32_t DisableStereoPair) override;
  automation::Status do_get_CanMeasureImpedance(int32_t* value) override;
  automation::Status do_get_OutputMuxState(pinOutputMuxState* value) override;
  automation::Status do_put_OutputMuxState(pinOutputMuxState value) override;
  automation::Status do_get_MicBiasMode(MicBiasMode* value) override;
  automation::Status do_put_MicBiasMode(MicBiasMode value) override;
  automation::Status do_get_CanSwitchHeadphoneDrive(int32_t* value) override;
  automation::Status do_get_Configuration(JackSense* value) override;
  automation::Status do_put_Configuration(JackSense value) override;
  automation::Status do_get_EnforceMicBiasRules(int32_t* value) override;
  automation::Status do_put_EnforceMicBiasRules(int32_t value) override;
  automation::Status do_get_JackIndex(int16_t* value) override;
  automation::Status do_get_MuteFlags(eMuteFlags* value) override;
  automation::Status do_put_MuteFlags(eMuteFlags value) override;
  automation::Status do_get_MicBiasPolarity(int16_t* value) override;
  automation::Status do_put_MicBiasPolarity(int16_t value) override;
  automation::Status do_MuteSetWithAndOr(eMuteFlags maskAnd, eMuteFlags maskOr) override;
  automation::Status do_get_MicMute(MuteType* value) override;
  automation::Status do_put_MicMute(MuteType value) override;
  automation::Status do_Gimme(int32_t* pbAccessGranted, int16_t RequestorsPriority) override;
  automation::Status do_LetGo(int16_t RequestorsPriority) override;
  automation::Status do_get_JackSharePriority(int16_t* value) override;

 private:
  // The codec this pin belongs to; null if none.
  automation::Ref<ICodec> ParentCodec() const;
  // The codec's model; *chip is left alone when the query fails.
  automation::Status QueryChip(AC97CodecID* chip) const;
  bool OnFullModel() const;
  // The first jack wired to this pin (and, while the pin is held, holding it).
  automation::Ref<IJack> OurJack() const;
  // Position of the first jack wired to this pin among the board's jacks, -1 if none.
  int16_t FindJackIndex() const;
  automation::Ref<IGPIO> CodecGpio(int index) const;

  uint16_t ReadField(uint32_t pageRegister, int lowBit, int highBit) const;
  void WriteField(uint32_t pageRegister, uint16_t value, int lowBit, int highBit) const;

  // The mux-input members for either selector.
  automation::Status GetSelectorInput(bool mic, int32_t* value);
  automation::Status PutSelectorInput(bool mic, int32_t value);

  void ApplyMuteFlags();
  // Configuration changes (pin_configuration.cpp).
  void SetMicBiasFor(JackSense value);
  void ConfigureBiasGpio();
  bool MicBiasRuleFails(JackSense value) const;
  void Route(JackSense value, bool digitalModel);
  void StorePinConfiguration(int16_t jackIndex, JackSense value) const;

  std::shared_ptr<HardwareContext> context_;
  int16_t pinIndex_ = 0;
  int16_t codecIndex_ = 0;
  AC97FunctionCode fc_ = kfcPins35_36;
  std::string name_;
  GpioNames micBiasGpio_ = gpioUnassociated;
  MicBiasMode micBiasMode_ = MicBiasModeNormal;
  int16_t micBiasPolarity_ = 0;
  bool enforceMicBiasRules_ = false;
  PinCapabilities caps_;
  eMuteFlags muteFlags_ = muteNone;
  MuteType micMute_ = Unmute;
  JackSense configuration_ = jsNone;
  int16_t sharePriority_ = 0;
  automation::Ref<Channels> channels_;
};

}  // namespace vexosrv
