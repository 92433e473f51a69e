// A jack's values in its settings key: the load, value by value through the
// jack's own puts (a refused or missing value leaves the current one), and the
// list of values a save writes. Every access uses the key of the jack's own
// number, so a board whose keys have gaps never mixes two jacks' values.
#include <array>
#include <cstdint>
#include <string>

#include "VexoSrv/sensing/jack.h"

namespace vexosrv {

using automation::Ref;
using automation::Status;

namespace {

// The device flags of a jack key and the bit each adds to SupportedDevices.
// Front and Rear are older names of Spkr and Surround: read, never written.
struct DeviceFlag {
  const char* name;
  int32_t bit;
  bool saved;
};
constexpr std::array<DeviceFlag, 10> kDeviceFlags{{
    {"Mic", jsbmMic, true},
    {"Headphone", jsbmHeadphone, true},
    {"Spkr", jsbmSpkr, true},
    {"Front", jsbmSpkr, false},
    {"LineIn", jsbmLineIn, true},
    {"Rear", jsbmSurround, false},
    {"Surround", jsbmSurround, true},
    {"Center/LFE", jsbmCenterLFE, true},
    {"SPDIFIn", jsbmSpdifIn, true},
    {"SPDIFOut", jsbmSpdifOut, true},
}};

// Calibration value names in window order (jsNone, jsMic, jsSpkr, jsHeadphone).
constexpr std::array<const char*, JackSenseData::kWindows> kWindowNames{"None", "Mic", "Spkr", "HP"};

// The machine tree may carry a display name for each socket; longer texts are not taken.
constexpr int32_t kMaxNameBytes = 64;

}  // namespace

std::string JackKeyName(int number) { return "JackSense2\\Jack" + std::to_string(number + 1); }

std::string Jack::SettingsKey() const { return JackKeyName(index_); }

// --- load ---

void Jack::LoadSettings(RegistrySelect rs) {
  const std::string key = SettingsKey();
  auto read = [&](const char* name, auto apply) {
    bool missing = false;
    const int32_t value = context_->ReadSetting(rs, key, name, &missing);
    if (!missing) apply(value);
  };
  // Each put checks its own range: a value that does not fit is refused and
  // the load goes on with the next one.
  std::string name;
  if (context_->ReadSettingText(rs, key, "Name", kMaxNameBytes, &name) && !name.empty()) name_ = name;
  read("JackColor", [&](int32_t v) { (void)put_Color(static_cast<JackColor>(v)); });
  read("JackLocation", [&](int32_t v) {
    (void)put_Location(static_cast<AC97JackLocationCode>(v));
    // A dock socket without its dock is cut off.
    if (v == jlDockExternal && !context_->DockPresent()) (void)put_Disconnected(discUndocked);
  });
  read("lPriority", [&](int32_t v) { (void)put_lPriority(v); });
  read("bHidden", [&](int32_t v) { (void)put_bHidden(v); });
  read("DefaultSpeakerMode", [&](int32_t v) { (void)put_DefaultSpeakerMode(static_cast<JackSense>(v)); });
  LoadSupportedDevices(rs, key);
  for (int32_t n = 0; n < 4; ++n) {
    read(("Setup" + std::to_string(n + 1)).c_str(), [&](int32_t v) { (void)put_SpkrSetupConfig(n, v); });
  }
  read("AlternateDevice", [&](int32_t v) { (void)put_AlternateDevice(static_cast<JackSenseBitmaps>(v)); });
  read("AutoConfigure", [&](int32_t v) { (void)put_AutoConfigure(static_cast<JackSenseBitmaps>(v)); });
  read("Notify", [&](int32_t v) { (void)put_Notify(static_cast<JackSenseBitmaps>(v)); });
  read("AutoConfigSupport", [&](int32_t v) { (void)put_AutoConfigureSupported(static_cast<JackSenseBitmaps>(v)); });
  LoadPinValues(rs, key);
  read("MicBiasChargeDelay", [&](int32_t v) { (void)put_MicBiasChargeDelay(v); });
  LoadSwitch(rs, key);
  read("GPIOMux", [&](int32_t v) { (void)put_JSGpioMuxState(static_cast<GpioMuxStates>(v)); });
  read("DaisyChain", [&](int32_t v) { (void)put_DaisyChain(static_cast<DaisyChain>(v)); });
  read("JSReadingsGood", [&](int32_t v) { (void)put_JSReadingsGood(v); });
  read("JSReadingsTotal", [&](int32_t v) {
    // A number that does not fit the member's 16 bits is refused like one above the maximum.
    if (v >= INT16_MIN && v <= INT16_MAX) (void)put_JSReadingsTotal(static_cast<int16_t>(v));
  });
  read("JSAlgorithm", [&](int32_t v) { (void)put_JSAlgorithm(static_cast<JSAlgorithm>(v)); });
  LoadCalibration(rs, key);
  read("PinConfiguration", [&](int32_t v) { (void)put_Configuration(static_cast<JackSense>(v)); });
  LoadBoardOptions(rs, key);
}

void Jack::LoadSupportedDevices(RegistrySelect rs, const std::string& key) {
  bool missing = false;
  int32_t devices = context_->ReadSetting(rs, key, "SupportedDevices", &missing);
  if (missing) devices = 0;
  for (const DeviceFlag& flag : kDeviceFlags) {
    const int32_t set = context_->ReadSetting(rs, key, flag.name, &missing);
    if (!missing && set != 0) devices |= flag.bit;
  }
  (void)put_SupportedDevices(static_cast<JackSenseBitmaps>(devices));
}

void Jack::LoadPinValues(RegistrySelect rs, const std::string& key) {
  Ref<IPin> pin = OurPin();
  if (!pin) return;
  auto read = [&](const char* name, auto apply) {
    bool missing = false;
    const int32_t value = context_->ReadSetting(rs, key, name, &missing);
    if (!missing) apply(value);
  };
  read("MicBias", [&](int32_t v) { (void)pin->put_MicBiasGpioIndex(static_cast<GpioNames>(v)); });
  read("MicBiasMode", [&](int32_t v) { (void)pin->put_MicBiasMode(static_cast<MicBiasMode>(v)); });
  read("MicBiasPolarity", [&](int32_t v) {
    if (v >= INT16_MIN && v <= INT16_MAX) (void)pin->put_MicBiasPolarity(static_cast<int16_t>(v));
  });
  read("EnforceMicBiasRules", [&](int32_t v) { (void)pin->put_EnforceMicBiasRules(v); });
}

void Jack::LoadSwitch(RegistrySelect rs, const std::string& key) {
  bool missing = false;
  const int32_t line = context_->ReadSetting(rs, key, "GPIOSwitch", &missing);
  if (missing) return;
  if (automation::Failed(put_JackSwitchGpioIndex(static_cast<GpioNames>(line)))) return;
  int32_t inverted = context_->ReadSetting(rs, key, "GPIOInverted", &missing);
  if (missing || inverted == -1) {
    // The older form stores the level a plug gives instead.
    const int32_t polarity = context_->ReadSetting(rs, key, "GPIOPolarity", &missing);
    inverted = !missing && polarity == 0 ? 1 : 0;
  }
  Ref<IGPIO> gpio = switchGpio_ != gpioUnassociated ? CodecLine(switchGpio_) : nullptr;
  if (!gpio) return;
  // A line kind that cannot take one of these (the virtual presence line) refuses it.
  (void)gpio->put_Input(1);
  (void)gpio->put_Sticky(0);
  (void)gpio->put_Inverted(inverted);
}

void Jack::LoadCalibration(RegistrySelect rs, const std::string& key) {
  for (size_t w = 0; w < kWindowNames.size(); ++w) {
    bool lowMissing = false;
    bool highMissing = false;
    const std::string base = kWindowNames[w];
    const int32_t low = context_->ReadSetting(rs, key, base + "Lo", &lowMissing);
    const int32_t high = context_->ReadSetting(rs, key, base + "Hi", &highMissing);
    // Half a pair says nothing about the window.
    if (!lowMissing && !highMissing) (void)SetCalibrationData(static_cast<JackSense>(w), low, high);
  }
}

void Jack::LoadBoardOptions(RegistrySelect rs, const std::string& key) {
  auto read = [&](const char* name, Status (IJack::*put)(int32_t)) {
    bool missing = false;
    const int32_t value = context_->ReadSetting(rs, key, name, &missing);
    if (!missing) (void)(this->*put)(value);
  };
  bool missing = false;
  const int32_t cap = context_->ReadSetting(rs, key, "OutputCapSize", &missing);
  if (!missing) (void)put_OutputCapSize(static_cast<CapSizeTable>(cap));
  read("ImpedanceGtrThan16k", &IJack::put_ImpedanceGtrThan16k);
  read("IsolatedSwitch", &IJack::put_IsolatedSwitch);
  read("FiveOhmResistorPresent", &IJack::put_FiveOhmResistorPresent);
  read("StereoMic", &IJack::put_StereoMic);
  read("NotCrossconnected", &IJack::put_NotCrossconnected);
  read("LoopThru", &IJack::put_LoopThru);
  read("DirectConnect", &IJack::put_DirectConnect);
  read("SameCapOnBothChannels", &IJack::put_SameCapOnBothChannels);
  read("ExtendedXtalk", &IJack::put_ExtendedXtalk);
  read("HasIntelFrontPanelHeader", &IJack::put_HasIntelFrontPanelHeader);
  read("SpdifInTiedToRing", &IJack::put_SpdifInTiedToRing);
  read("SpdifOutTiedToTip", &IJack::put_SpdifOutTiedToTip);
}

// --- save ---

std::vector<JackSettingWrite> Jack::SettingsToSave() {
  std::vector<JackSettingWrite> out;
  // A value whose getter fails is left out; the others are still written.
  auto add = [&](std::string name, Status s, const auto& value) {
    if (automation::Succeeded(s)) out.push_back({std::move(name), static_cast<int32_t>(value)});
  };
  auto get = [&](const char* name, Status (IJack::*getter)(int32_t*)) {
    int32_t value = 0;
    const Status s = (this->*getter)(&value);
    add(name, s, value);
  };
  out.push_back({"PinIndex", pinIndex_});
  out.push_back({"ParentCodecIndex", parentCodecIndex_});
  out.push_back({"JackColor", color_});
  out.push_back({"JackLocation", location_});
  out.push_back({"DefaultSpeakerMode", defaultSpeakerMode_});
  out.push_back({"SupportedDevices", supportedDevices_});
  for (const DeviceFlag& flag : kDeviceFlags) {
    if (flag.saved) out.push_back({flag.name, (supportedDevices_ & flag.bit) != 0 ? 1 : 0});
  }
  out.push_back({"AutoConfigure", autoConfigure_});
  out.push_back({"Notify", notify_});
  out.push_back({"AutoConfigSupport", autoConfigureSupported_});
  out.push_back({"GPIOSwitch", switchGpio_});
  if (switchGpio_ != gpioUnassociated) {
    int32_t inverted = 0;
    Ref<IGPIO> line = CodecLine(switchGpio_);
    if (line) {
      const Status s = line->get_Inverted(&inverted);
      add("GPIOInverted", s, inverted);
    }
  }
  out.push_back({"GPIOMux", muxState_});
  out.push_back({"DaisyChain", daisyChain_});
  for (size_t w = 0; w < kWindowNames.size(); ++w) {
    const std::string base = kWindowNames[w];
    out.push_back({base + "Lo", sense_.windows[w].low});
    out.push_back({base + "Hi", sense_.windows[w].high});
  }
  out.push_back({"OutputCapSize", board_.outputCapSize});
  get("ImpedanceGtrThan16k", &IJack::get_ImpedanceGtrThan16k);
  get("IsolatedSwitch", &IJack::get_IsolatedSwitch);
  get("StereoMic", &IJack::get_StereoMic);
  get("NotCrossconnected", &IJack::get_NotCrossconnected);
  get("LoopThru", &IJack::get_LoopThru);
  get("DirectConnect", &IJack::get_DirectConnect);
  get("SameCapOnBothChannels", &IJack::get_SameCapOnBothChannels);
  get("ExtendedXtalk", &IJack::get_ExtendedXtalk);
  get("HasIntelFrontPanelHeader", &IJack::get_HasIntelFrontPanelHeader);
  get("SpdifInTiedToRing", &IJack::get_SpdifInTiedToRing);
  get("SpdifOutTiedToTip", &IJack::get_SpdifOutTiedToTip);
  for (size_t n = 0; n < spkrSetupConfig_.size(); ++n) {
    out.push_back({"SpkrSetupConfig" + std::to_string(n + 1), spkrSetupConfig_[n]});
  }
  out.push_back({"AlternateDevice", alternateDevice_});
  if (Ref<IPin> pin = OurPin()) {
    // Each getter runs before its value is taken.
    GpioNames bias = gpioUnassociated;
    Status s = pin->get_MicBiasGpioIndex(&bias);
    add("MicBias", s, bias);
    MicBiasMode mode = MicBiasModeNormal;
    s = pin->get_MicBiasMode(&mode);
    add("MicBiasMode", s, mode);
    int16_t polarity = 0;
    s = pin->get_MicBiasPolarity(&polarity);
    add("MicBiasPolarity", s, polarity);
    int32_t enforce = 0;
    s = pin->get_EnforceMicBiasRules(&enforce);
    add("EnforceMicBiasRules", s, enforce);
    out.push_back({"PinConfiguration", configuration_, true});
  }
  return out;
}

}  // namespace vexosrv
