#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/core/application_children.h"
#include "VexoSrv/core/application_environment.h"
#include "VexoSrv/core/brv_registry.h"
#include "VexoSrv/core/engine_context.h"
#include "VexoSrv/core/event_log.h"
#include "VexoSrv/core/trace_filter.h"
#include "VexoSrv/core/vexosrv_cp.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/hardware/register_access.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "automation/object.h"
#include "automation/ref.h"

namespace vexosrv {

// The root of the object model: one per process, shared by every client. It owns
// the driver channel, creates and holds every child, runs the polling tick, watches
// the driver and keeps the system-wide settings. Its subsystems reach it only
// through the context it hands them (context()).
class Application final : public automation::Object<IApplication> {
 public:
  // Reported by Version once Init has completed; clients only compare it with 0.
  static constexpr int32_t kBuildNumber = 4100;
  static constexpr int32_t kDefaultPollingPeriod = 333;
  static constexpr int32_t kDefaultPollingPeriodDuringSense = 50;
  static constexpr int32_t kMinPollingPeriod = 20;
  static constexpr int32_t kMaxPollingPeriod = 60000;
  static constexpr int32_t kMaxSpkrSetups = 4;
  // Jack settings keys Jack1..Jack10, one per jack number 0..9.
  static constexpr int kJackKeys = 10;
  // How long a settings change waits for another program's write lock. Every
  // client waits while the server's one thread does: a few tens of milliseconds
  // absorb an ordinary overlap with another writer (its transaction takes a few
  // milliseconds), while a lock held longer fails the change at once, reported.
  static constexpr std::chrono::milliseconds kSettingsBusyWait{50};

  explicit Application(ApplicationEnvironment environment = {});
  // The final release: stops the timer, saves the settings, lets go of the driver,
  // then of the children in reverse creation order.
  ~Application() override;

  // --- operations for the server process and the context ---
  void Tick();
  void SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense newDev);
  // Codec registers through the driver; every paged access is in the event log.
  RegisterAccess& registers() { return registers_; }
  // Why codec `codecIndex` cannot be reached: 0 it can, 1 its dock is away, 2 no driver.
  int Unreachable(uint32_t codecIndex) const;
  // One record in the event log, when there is one.
  void Record(LogID id, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
  // A client has left the bus: what it kept open in the Application's objects closes.
  void ClientLeft(const std::string& client);
  // The services every subsystem gets; it outlives the Application and then
  // answers like a codec without a driver.
  const std::shared_ptr<EngineContext>& context() const { return context_; }
  // The stored 32-bit value, or -1 with *missing set when there is none.
  int32_t ReadSetting(RegistrySelect rs, std::string_view key, std::string_view name, bool* missing = nullptr);
  // Number type for size 4, raw bytes otherwise; 0 on success, -1 on failure.
  int32_t WriteSetting(RegistrySelect rs, std::string_view key, std::string_view name, int32_t value,
                       int32_t size = 4);
  // Waits `duration` with the environment's pause (a sleep unless it names another).
  void Pause(std::chrono::milliseconds duration);
  // Asks the driver; a successful answer updates the driver version field.
  uint32_t QueryDriverVersion();

  driver::CInterfaceBrivanorDriver* driverChannel() { return driver_.get(); }
  // The sound output the test tone plays through.
  const std::shared_ptr<audio::WaveOutBackend>& audioBackend() const { return audio_; }
  const std::shared_ptr<audio::SystemMixer>& systemMixer() const { return mixer_; }
  TraceFilter& traceFilter() { return trace_; }
  // A child as its own class or one of its interfaces; null when it does not
  // exist (yet) or is not a T.
  template <class T>
  T* child(Child which) const {
    return dynamic_cast<T*>(children_[static_cast<size_t>(which)].get());
  }
  EventLog* eventLog() const { return child<EventLog>(Child::kEventLog); }
  Codecs* codecs() const { return child<Codecs>(Child::kCodecs); }
  Jacks* jacks() const { return child<Jacks>(Child::kJacks); }
  PolicyMgr* policyMgr() const { return child<PolicyMgr>(Child::kPolicyMgr); }
  PresetMgr* presetMgr() const { return child<PresetMgr>(Child::kPresetMgr); }
  VexoSrvCP* connectionPoint() const { return child<VexoSrvCP>(Child::kVexoSrvCP); }
  BrvRegistry* brvRegistry() const { return child<BrvRegistry>(Child::kBrvRegistry); }
  bool driverPresent() const { return driverPresent_; }
  bool digitalModel() const { return digitalModel_; }
  // bAutoConfig and bNotify as flags, and the polling period in milliseconds.
  bool autoConfig() const { return autoConfig_ != 0; }
  bool notify() const { return notify_ != 0; }
  int32_t pollingPeriod() const { return pollingPeriod_; }
  bool initDone() const { return initDone_ != 0; }
  // Retasks every jack to what the speaker setup of configuration code `config`
  // assigns it, choosing between two jacks given the same device by the
  // alternate-device selection (application_speaker_setups.cpp). 0, or -1 when
  // no known setup has the code (nothing then changes).
  int32_t RetaskJacksForSpeakerConfig(eSpkrConfigs config);
  int32_t dockSupport() const { return dockSupport_; }
  bool dockPresent() const { return dockPresent_ != 0; }
  // The speaker configuration the server keeps in place of the platform's:
  // a configuration code and, for stereo, a geometry in bits 16..23.
  uint32_t platformSpeakerConfig() const { return platformSpeakerConfig_; }

 protected:
  // --- IApplication ---
  automation::Status do_get_Version(int32_t* value) override;
  automation::Status do_get_Codecs(automation::Ref<ICodecs>* value) override;
  automation::Status do_get_EQ(automation::Ref<IEQ>* value) override;
  automation::Status do_get_Osc(automation::Ref<IOsc>* value) override;
  automation::Status do_get_WaveIn(automation::Ref<IWaveIn>* value) override;
  automation::Status do_get_WaveOut(automation::Ref<IWaveOut>* value) override;
  automation::Status do_ConnectOscToWaveOut() override;
  automation::Status do_get_JackSenseMode(int32_t* value) override;
  automation::Status do_put_JackSenseMode(int32_t value) override;
  automation::Status do_get_BassMgr(automation::Ref<IBassMgr>* value) override;
  automation::Status do_get_Monitor(automation::Ref<IMonitor>* value) override;
  automation::Status do_get_PollingPeriod(int32_t* value) override;
  automation::Status do_put_PollingPeriod(int32_t value) override;
  automation::Status do_Init() override;
  automation::Status do_get_DriverVersion(int32_t* value) override;
  automation::Status do_get_SpeakerConfig(int32_t* value) override;
  automation::Status do_put_SpeakerConfig(int32_t value) override;
  automation::Status do_get_VexoSrvCP(automation::Ref<IVexoSrvCP>* value) override;
  automation::Status do_get_DigitalModel(int32_t* value) override;
  automation::Status do_put_DigitalModel(int32_t value) override;
  automation::Status do_get_TraceFlags(traceEnables* value) override;
  automation::Status do_put_TraceFlags(traceEnables value) override;
  automation::Status do_RestoreUserSettings() override;
  automation::Status do_get_SPDIF(automation::Ref<ISPDIF>* value) override;
  automation::Status do_get_BrvRegistry(automation::Ref<IBrvRegistry>* value) override;
  automation::Status do_get_MSMixer(automation::Ref<IMSMixer>* value) override;
  automation::Status do_get_NumSpkrSetups(int32_t* value) override;
  automation::Status do_get_SpkrSetupIDs(int32_t Index, int32_t* value) override;
  automation::Status do_get_JSOsc(automation::Ref<IJSOsc>* value) override;
  automation::Status do_Trace(const std::string& message) override;
  automation::Status do_get_RegistryVersionNum(int32_t* value) override;
  automation::Status do_get_Jacks(automation::Ref<IJacks>* value) override;
  automation::Status do_get_EventLog(automation::Ref<IEventLog>* value) override;
  automation::Status do_LogEvent(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4) override;
  automation::Status do_get_DockSupport(DockType* value) override;
  automation::Status do_put_DockSupport(DockType value) override;
  automation::Status do_get_DockPresent(int32_t* value) override;
  automation::Status do_get_MJSense(int16_t* value) override;
  automation::Status do_get_DeviceConfig(automation::Ref<IDeviceConfig>* value) override;
  automation::Status do_get_PolicyMgr(automation::Ref<IPolicyMgr>* value) override;
  automation::Status do_get_PresetMgr(automation::Ref<IPresetMgr>* value) override;
  automation::Status do_get_JacksNotConfigurable(int32_t* value) override;
  automation::Status do_put_JacksNotConfigurable(int32_t value) override;
  automation::Status do_get_DriverPresent(int32_t* value) override;
  automation::Status do_LoadSettingsFromRegistry(RegistrySelect rs) override;
  automation::Status do_SaveSettingsToRegistry(RegistrySelect rs) override;
  automation::Status do_RestoreDefaults() override;
  automation::Status do_get_bConfigurationMode(int32_t* value) override;
  automation::Status do_put_bConfigurationMode(int32_t value) override;
  automation::Status do_get_bAutoConfig(int32_t* value) override;
  automation::Status do_put_bAutoConfig(int32_t value) override;
  automation::Status do_get_bNotify(int32_t* value) override;
  automation::Status do_put_bNotify(int32_t value) override;
  automation::Status do_get_bExternalCenterLfeSwap(int32_t* value) override;
  automation::Status do_put_bExternalCenterLfeSwap(int32_t value) override;
  automation::Status do_LogEventReturnTimestamp(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4,
                                                int32_t* timestamp) override;
  automation::Status do_SendAlertEvent(eAlertType Type, int32_t SubType, int32_t Flags) override;
  automation::Status do_get_JackSenseMgr(automation::Ref<IJackSenseMgr>* value) override;
  automation::Status do_get_DockType(DockType* value) override;
  automation::Status do_get_PollingPeriodDuringSense(int32_t* value) override;
  automation::Status do_put_PollingPeriodDuringSense(int32_t value) override;
  automation::Status do_get_AlternateDeviceSelected(JackSenseBitmaps* value) override;
  automation::Status do_put_AlternateDeviceSelected(JackSenseBitmaps value) override;
  automation::Status do_get_AlternateDeviceEnable(JackSenseBitmaps* value) override;
  automation::Status do_put_AlternateDeviceEnable(JackSenseBitmaps value) override;

 private:
  // Init's steps beyond the fields (application_init.cpp).
  automation::Status CreateChildren();
  automation::Ref<automation::IDispatch> MakeChild(Child which);
  void FindDriverKey();
  void CreateCodecs();
  void CreatePresetMgr();
  void LoadJackIdentities(RegistrySelect rs);
  void ReleaseChildren();
  // The driver check of every tick.
  void CheckDriver();
  void LogInitialised();
  // Settings of the per-jack keys and the jack-driven policy triggers: steps of
  // the settings load and save that the jacks carry out, each jack under the
  // key of its own number. The save adds each jack's values to `writes`, and
  // those that always go to the user's tree to `userWrites`.
  void LoadJackSettings(RegistrySelect rs);
  void SaveJackSettings(std::vector<settings::Store::Write>& writes, std::vector<settings::Store::Write>& userWrites);
  void TriggerJackConfigPolicies();
  // A step that belongs to the sound streams (empty while they answer E_NOTIMPL).
  void PlayWakeUpSilence();
  // The platform's speaker configuration, kept in its own settings file.
  void LoadPlatformSpeakerConfig();
  // False when the value did not reach the settings file (the store says why).
  bool SavePlatformSpeakerConfig();

  ApplicationEnvironment env_;
  std::shared_ptr<EngineContext> context_;
  std::unique_ptr<driver::CInterfaceBrivanorDriver> driver_;
  RegisterAccess registers_;
  std::shared_ptr<settings::Store> store_;
  std::shared_ptr<ChildFactory> factory_;
  std::shared_ptr<audio::WaveOutBackend> audio_;
  std::shared_ptr<audio::SystemMixer> mixer_;
  TraceFilter trace_;

  int32_t version_ = 0;
  int32_t initDone_ = 0;
  int32_t registryVersion_ = 0;
  int32_t jackSenseMode_ = 0;
  int32_t pollingPeriod_ = kDefaultPollingPeriod;
  int32_t pollingPeriodDuringSense_ = kDefaultPollingPeriodDuringSense;
  int32_t numSpkrSetups_ = 0;
  std::array<int32_t, kMaxSpkrSetups> spkrSetupIds_{-1, -1, -1, -1};
  JackSenseBitmaps alternateDeviceEnable_ = static_cast<JackSenseBitmaps>(0);
  JackSenseBitmaps alternateDeviceSelected_ = static_cast<JackSenseBitmaps>(0);
  bool digitalModel_ = true;
  int32_t dockSupport_ = 0;
  int32_t dockPresent_ = 0;
  bool jacksNotConfigurable_ = false;
  bool driverPresent_ = true;
  int32_t driverVersion_ = 0;
  bool driverKeyFound_ = false;
  uint16_t traceFlags_ = static_cast<uint16_t>(TraceFilter::kDefaultFlags);
  int32_t notify_ = 1;
  int32_t autoConfig_ = 1;
  int32_t configurationMode_ = 0;
  int32_t savedNotify_ = 1;
  int32_t savedAutoConfig_ = 1;
  uint32_t platformSpeakerConfig_;

  // Children, in Child order.
  std::array<automation::Ref<automation::IDispatch>, kChildCount> children_;
};

}  // namespace vexosrv
