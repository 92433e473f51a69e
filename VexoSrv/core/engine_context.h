#pragma once

#include <cstdint>
#include <string_view>

#include "VexoSrv/controls/controls_context.h"
#include "VexoSrv/hardware/register_access.h"

namespace vexosrv {

class Application;

// The services the Application gives its subsystems, one object for all of them:
// each subsystem sees it only through its own context interface. Model objects
// may outlive their Application (a client can hold a pin); once the Application
// detaches, the context answers like a codec without a driver.
class EngineContext final : public ControlsContext, public RegisterAccess::Link {
 public:
  explicit EngineContext(Application* application) : app_(application) {}

  // The Application this context serves, null once it has gone.
  Application* application() const { return app_; }
  void Detach() { app_ = nullptr; }

  // --- HardwareContext ---
  bool HasOwner() const override { return app_ != nullptr; }
  uint16_t ReadField(int codecIndex, uint32_t pageRegister, int lowBit, int highBit) override;
  void WriteField(int codecIndex, uint32_t pageRegister, uint32_t value, int lowBit, int highBit) override;
  int ReadBiosWord(uint16_t* word) override;
  automation::Ref<ICodec> CodecByIndex(int codecIndex) override;
  automation::Ref<IJacks> Jacks() override;
  int JackKeyNumber(int position) override;
  int32_t ReadSetting(RegistrySelect rs, std::string_view key, std::string_view name, bool* missing) override;
  int32_t WriteSetting(RegistrySelect rs, std::string_view key, std::string_view name, int32_t value) override;
  automation::Status TriggerPolicy(ePolicyTriggers trigger, int32_t first, int32_t second) override;
  bool DigitalModel() override;
  void SendAlert(eAlertType type, int32_t subType, int32_t flags) override;
  // --- StreamsContext ---
  void Trace(int32_t levelMask, const char* format, int32_t a1, int32_t a2, int32_t a3) override;
  std::shared_ptr<audio::WaveOutBackend> AudioBackend() override;
  std::shared_ptr<audio::SystemMixer> Mixer() override;
  int PluginControls(uint32_t code, std::array<uint8_t, 16>* block) override;
  // --- SensingContext ---
  bool AutoConfigOn() override;
  bool NotifyOn() override;
  int32_t PollingPeriod() override;
  bool DockPresent() override;
  bool ReadDockPresent(int32_t* present) override;
  DockType DockKind() override;
  int SendSenseTone(bool on, uint32_t frequencyHz) override;
  bool ReadSettingText(RegistrySelect rs, std::string_view key, std::string_view name, int32_t maxBytes,
                       std::string* text) override;
  void SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense device) override;
  automation::Ref<IOsc> Osc() override;
  automation::Ref<IWaveOut> WaveOut() override;
  automation::Ref<IJSOsc> JSOsc() override;
  // --- PolicyContext ---
  automation::Status OwnerDeviceConfig(automation::Ref<IDeviceConfig>* out) override;
  automation::Status OwnerPresetMgr(automation::Ref<IPresetMgr>* out) override;
  // --- ControlsContext ---
  driver::CInterfaceBrivanorDriver* Driver() override;
  settings::Store* SettingsStore() override;
  EqBandTable& EqTable() override { return eqTable_; }
  automation::Ref<IEQ> EQ() override;
  void Pause(std::chrono::milliseconds duration) override;
  // --- RegisterAccess::Link ---
  int Unreachable(uint32_t codecIndex) const override;
  void Record(LogID id, int32_t a1, int32_t a2, int32_t a3, int32_t a4) override;

 private:
  Application* app_;
  EqBandTable eqTable_;
};

}  // namespace vexosrv
