#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/sensing/jack_board_options.h"
#include "VexoSrv/sensing/jack_sense_data.h"
#include "VexoSrv/sensing/jack_settings.h"
#include "VexoSrv/sensing/sensing_context.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

// One physical socket, wired to one pin group of one codec. It reads its plug
// switch through a GPIO line (behind the codec's jack-detect multiplexer when
// there is one), holds what it is configured as and what sensing found in it,
// claims a pin it shares with other jacks, counts down a microphone's bias
// charge, and names its location. While the sense tone plays it measures the
// impedance of what is plugged in, classifies the readings, retasks itself to
// the device found and tells the user; `Calibrate` answers E_NOTIMPL.
//
// The members live in files by concern: jack.cpp (identity and lookups),
// jack_switch.cpp, jack_configuration.cpp, jack_sense_data.cpp,
// jack_measurement.cpp (set-up, readings and analysis; the classification
// itself is jack_sense_analysis.cpp), jack_autoconfiguration.cpp,
// jack_notification.cpp, jack_mic_bias.cpp, jack_location.cpp,
// jack_board_options.cpp, jack_timer.cpp and jack_settings.cpp.
class Jack final : public automation::Object<IJackDefaults> {
 public:
  explicit Jack(std::shared_ptr<SensingContext> context);

  // The number of the jack's settings key (0..9).
  int16_t index() const { return index_; }
  // Reads the jack's values from its settings key ("JackSense2\Jack" and its
  // number + 1), each value by itself: a missing or refused one leaves the
  // current value (jack_settings.cpp).
  void LoadSettings(RegistrySelect rs);
  // The values a settings save writes to the jack's key, in the order they are written.
  std::vector<JackSettingWrite> SettingsToSave();
  // The jack's settings key, below the product key.
  std::string SettingsKey() const;

 protected:
  // --- identity (jack.cpp) ---
  automation::Status do_Init(int16_t Index, AC97FunctionCode PinIndex, int16_t ParentCodecIndex) override;
  automation::Status do_get_PinIndex(AC97FunctionCode* value) override;
  automation::Status do_get_ParentCodecIndex(int16_t* value) override;
  automation::Status do_put_ParentCodecIndex(int16_t value) override;
  automation::Status do_get_Name(std::string* value) override;
  automation::Status do_put_Name(const std::string& value) override;
  automation::Status do_get_Location(AC97JackLocationCode* value) override;
  automation::Status do_put_Location(AC97JackLocationCode value) override;
  automation::Status do_get_Color(JackColor* value) override;
  automation::Status do_put_Color(JackColor value) override;
  automation::Status do_get_PanelOrder(int32_t* value) override;
  automation::Status do_put_PanelOrder(int32_t value) override;
  automation::Status do_get_lPriority(int32_t* value) override;
  automation::Status do_put_lPriority(int32_t value) override;
  automation::Status do_get_bHidden(int32_t* value) override;
  automation::Status do_put_bHidden(int32_t value) override;
  automation::Status do_get_JackSenseCapability(int32_t* value) override;
  automation::Status do_put_JackSenseCapability(int32_t value) override;
  automation::Status do_get_Disconnected(Disconnects* value) override;
  automation::Status do_put_Disconnected(Disconnects value) override;

  // --- plug switch and pin (jack_switch.cpp) ---
  automation::Status do_QuerySwitch(int32_t* result) override;
  automation::Status do_get_InUse(int32_t* value) override;
  automation::Status do_get_IsLiveJack(int32_t* value) override;
  automation::Status do_get_JackSwitchGpioIndex(GpioNames* value) override;
  automation::Status do_put_JackSwitchGpioIndex(GpioNames value) override;
  automation::Status do_get_JSGpioMuxState(GpioMuxStates* value) override;
  automation::Status do_put_JSGpioMuxState(GpioMuxStates value) override;
  automation::Status do_get_Pin(automation::Ref<IPin>* value) override;
  automation::Status do_get_JackSwitchGpio(automation::Ref<IGPIO>* value) override;

  // --- configuration, sharing and wishes (jack_configuration.cpp) ---
  automation::Status do_get_Configuration(JackSense* value) override;
  automation::Status do_put_Configuration(JackSense value) override;
  automation::Status do_get_DaisyChain(DaisyChain* value) override;
  automation::Status do_put_DaisyChain(DaisyChain value) override;
  automation::Status do_get_PinSharePriority(int16_t* value) override;
  automation::Status do_get_Notify(JackSenseBitmaps* value) override;
  automation::Status do_put_Notify(JackSenseBitmaps value) override;
  automation::Status do_get_AutoConfigure(JackSenseBitmaps* value) override;
  automation::Status do_put_AutoConfigure(JackSenseBitmaps value) override;
  automation::Status do_get_AutoConfigureSupported(JackSenseBitmaps* value) override;
  automation::Status do_put_AutoConfigureSupported(JackSenseBitmaps value) override;
  automation::Status do_get_SupportedDevices(JackSenseBitmaps* value) override;
  automation::Status do_put_SupportedDevices(JackSenseBitmaps value) override;
  automation::Status do_get_IsDeviceSupported(int32_t* value) override;
  automation::Status do_get_DefaultSpeakerMode(JackSense* value) override;
  automation::Status do_put_DefaultSpeakerMode(JackSense value) override;
  automation::Status do_get_SpkrSetupConfig(int32_t Index, int32_t* value) override;
  automation::Status do_put_SpkrSetupConfig(int32_t Index, int32_t value) override;
  automation::Status do_get_AlternateDevice(JackSenseBitmaps* value) override;
  automation::Status do_put_AlternateDevice(JackSenseBitmaps value) override;

  // --- sense state, readings and calibration (jack_sense_data.cpp) ---
  automation::Status do_get_SensedDevice(JackSense* value) override;
  automation::Status do_get_NeedsToBeSensed(int32_t* value) override;
  automation::Status do_get_JackSenseInProgress(int32_t* value) override;
  automation::Status do_get_ValidReadings(int16_t lr, int16_t* value) override;
  automation::Status do_get_JSReadingsTotal(int16_t* value) override;
  automation::Status do_put_JSReadingsTotal(int16_t value) override;
  automation::Status do_get_JSReadingsGood(int32_t* value) override;
  automation::Status do_put_JSReadingsGood(int32_t value) override;
  automation::Status do_get_JSAlgorithm(JSAlgorithm* value) override;
  automation::Status do_put_JSAlgorithm(JSAlgorithm value) override;
  automation::Status do_GetCalibrationData(JackSense devtype, int32_t* loval, int32_t* hival) override;
  automation::Status do_SetCalibrationData(JackSense devtype, int32_t loval, int32_t hival) override;
  automation::Status do_get_JSNumSensesAttempted(int32_t* value) override;
  automation::Status do_GetSenseData(int16_t n, int32_t* lval, int32_t* rval) override;

  // --- measurement and analysis (jack_measurement.cpp) ---
  automation::Status do_ConfigureForJackSense(int32_t bEnable) override;
  automation::Status do_TakeImpedanceMeasurement() override;
  automation::Status do_AnalyzeSense(JackSense* dev) override;

  // --- retasking to the sensed device (jack_autoconfiguration.cpp) ---
  automation::Status do_PerformAutoconfiguration() override;

  // --- alerts and the jack-changed event (jack_notification.cpp) ---
  automation::Status do_PerformNotification() override;

  // --- microphone bias charge (jack_mic_bias.cpp) ---
  automation::Status do_get_MicBiasChargeDelay(int32_t* value) override;
  automation::Status do_put_MicBiasChargeDelay(int32_t value) override;
  automation::Status do_get_MicBiasChargeRemainingTime(int32_t* value) override;
  automation::Status do_put_MicBiasChargeRemainingTime(int32_t value) override;
  automation::Status do_get_MsecsSinceLastMicBiasChange(int32_t* value) override;

  // --- location text (jack_location.cpp) ---
  automation::Status do_get_LocationString(std::string* value) override;

  // --- the board around the socket (jack_board_options.cpp) ---
  automation::Status do_get_OutputCapSize(CapSizeTable* value) override;
  automation::Status do_put_OutputCapSize(CapSizeTable value) override;
  automation::Status do_get_ImpedanceGtrThan16k(int32_t* value) override;
  automation::Status do_put_ImpedanceGtrThan16k(int32_t value) override;
  automation::Status do_get_IsolatedSwitch(int32_t* value) override;
  automation::Status do_put_IsolatedSwitch(int32_t value) override;
  automation::Status do_get_FiveOhmResistorPresent(int32_t* value) override;
  automation::Status do_put_FiveOhmResistorPresent(int32_t value) override;
  automation::Status do_get_StereoMic(int32_t* value) override;
  automation::Status do_put_StereoMic(int32_t value) override;
  automation::Status do_get_NotCrossconnected(int32_t* value) override;
  automation::Status do_put_NotCrossconnected(int32_t value) override;
  automation::Status do_get_LoopThru(int32_t* value) override;
  automation::Status do_put_LoopThru(int32_t value) override;
  automation::Status do_get_DirectConnect(int32_t* value) override;
  automation::Status do_put_DirectConnect(int32_t value) override;
  automation::Status do_get_SameCapOnBothChannels(int32_t* value) override;
  automation::Status do_put_SameCapOnBothChannels(int32_t value) override;
  automation::Status do_get_ExtendedXtalk(int32_t* value) override;
  automation::Status do_put_ExtendedXtalk(int32_t value) override;
  automation::Status do_get_HasIntelFrontPanelHeader(int32_t* value) override;
  automation::Status do_put_HasIntelFrontPanelHeader(int32_t value) override;
  automation::Status do_get_SpdifInTiedToRing(int32_t* value) override;
  automation::Status do_put_SpdifInTiedToRing(int32_t value) override;
  automation::Status do_get_SpdifOutTiedToTip(int32_t* value) override;
  automation::Status do_put_SpdifOutTiedToTip(int32_t value) override;

  // --- the polling tick (jack_timer.cpp) ---
  automation::Status do_TimerCallback() override;

 private:
  // Lookups through the codec (jack.cpp); null when the codec, pin or line is missing.
  automation::Ref<ICodec> ParentCodec() const;
  automation::Ref<IPin> OurPin() const;
  automation::Ref<IGPIO> CodecLine(int index) const;
  // Whether auto-configuration / notification is enabled for the device set `devices`.
  bool AutoConfigEnabledFor(int32_t devices) const;
  bool NotifyEnabledFor(int32_t devices) const;
  bool InUseNow();
  bool IsLive();
  // Measurement steps (jack_measurement.cpp): the tone's source (the beep when
  // the oscillator cannot say), the set-up and its undoing, and putting back
  // the codec's headphone drive saved by the set-up.
  eJSOscSource SenseToneSource() const;
  automation::Status StartSenseSetup();
  automation::Status EndSenseSetup();
  void RestoreHeadphoneDrive();
  // The output a sensed speaker makes of this socket, jsUnknown when it takes
  // no speaker (jack_autoconfiguration.cpp).
  JackSense SpeakerKindToConfigure() const;
  // The tick's step for an emptied socket (jack_timer.cpp).
  void OnEmptied();
  // Settings steps (jack_settings.cpp).
  void LoadSupportedDevices(RegistrySelect rs, const std::string& key);
  void LoadSwitch(RegistrySelect rs, const std::string& key);
  void LoadCalibration(RegistrySelect rs, const std::string& key);
  void LoadPinValues(RegistrySelect rs, const std::string& key);
  void LoadBoardOptions(RegistrySelect rs, const std::string& key);

  template <class T>
  static automation::Status Get(T* out, T value) {
    *out = value;
    return automation::S_OK;
  }
  template <class T>
  static automation::Status Set(T& field, T value) {
    field = value;
    return automation::S_OK;
  }

  std::shared_ptr<SensingContext> context_;
  // Identity.
  int16_t index_ = 0;
  AC97FunctionCode pinIndex_ = kfcPins35_36;
  int16_t parentCodecIndex_ = 0;
  std::string name_ = "Unknown";
  AC97JackLocationCode location_ = jlNotPresent;
  JackColor color_ = jcBlack;
  int32_t panelOrder_ = 0;
  int32_t lPriority_ = 1;
  int32_t bHidden_ = 0;
  int32_t jackSenseCapability_ = 0;
  Disconnects disconnected_ = discNormal;
  // Plug switch.
  GpioNames switchGpio_ = gpioUnassociated;
  GpioMuxStates muxState_ = gpioNoMux;
  int32_t lastSwitch_ = 0;
  // Configuration and wishes.
  JackSense configuration_ = jsNone;
  DaisyChain daisyChain_ = dcNoDaisyChain;
  int16_t pinSharePriority_ = 0;
  JackSenseBitmaps supportedDevices_ = jsbmAllOff;
  JackSenseBitmaps autoConfigure_ = jsbmAllOff;
  JackSenseBitmaps autoConfigureSupported_ = jsbmAllOff;
  JackSenseBitmaps notify_ = jsbmAllOff;
  JackSenseBitmaps alternateDevice_ = jsbmAllOff;
  JackSense defaultSpeakerMode_ = jsNone;
  std::array<int32_t, 4> spkrSetupConfig_{-1, -1, -1, -1};
  // Sensing.
  JackSenseData sense_;
  int32_t micBiasChargeDelay_ = 0;
  int32_t micBiasChargeRemaining_ = 0;
  JackBoardOptions board_;
};

}  // namespace vexosrv
