#include "VexoSrv/core/application.h"

#include <algorithm>
#include <utility>

#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/core/brv_registry.h"
#include "VexoSrv/core/event_log.h"
#include "VexoSrv/core/polling_timer.h"
#include "VexoSrv/core/vexosrv_cp.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "automation/error_info.h"
#include "automation/status.h"

namespace vexosrv {

using automation::DISP_E_EXCEPTION;
using automation::E_INVALIDARG;
using automation::E_POINTER;
using automation::Ref;
using automation::S_FALSE;
using automation::S_OK;
using automation::Status;

namespace {

Application* g_current = nullptr;

template <class I, class C>
Status GetChild(const Ref<C>& child, Ref<I>* out) {
  if (out == nullptr) return E_POINTER;
  *out = Ref<I>(child.get());
  return S_OK;
}

template <class T>
Status GetField(T field, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = field;
  return S_OK;
}

int32_t ClampPollingPeriod(int32_t ms) {
  if (ms == 0) return 0;
  return std::clamp(ms, Application::kMinPollingPeriod, Application::kMaxPollingPeriod);
}

}  // namespace

Application::Application(ApplicationEnvironment environment)
    : env_(std::move(environment)),
      driver_(env_.driver ? std::move(env_.driver) : std::make_unique<driver::CInterfaceBrivanorDriver>()),
      store_(env_.store ? env_.store : std::make_shared<settings::Store>()),
      factory_(env_.children ? env_.children : std::make_shared<ChildFactory>()) {
  trace_.SetFlags(traceFlags_);
  LoadPlatformSpeakerConfig();
  g_current = this;
}

Application::~Application() {
  if (env_.timer != nullptr) env_.timer->SetPeriod(0);
  // Settings that were never loaded would overwrite the user's with defaults.
  if (initDone_ != 0) SaveSettingsToRegistry(kRegUser);
  if (g_current == this) g_current = nullptr;
  driver_.reset();
  ReleaseChildren();
}

Application* Application::Current() { return g_current; }

void Application::SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense newDev) {
  if (cp_) cp_->SendJackChange(codecIndex, jackIndex, newDev);
}

void Application::Record(LogID id, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (eventLog_) eventLog_->Record(id, a1, a2, a3, a4);
}

// --- plain fields ---

Status Application::get_Version(int32_t* value) {
  if (value == nullptr) return automation::Error(E_POINTER, "Null pointer");
  *value = version_;
  return S_OK;
}

Status Application::get_JackSenseMode(int32_t* value) { return GetField(jackSenseMode_, value); }
Status Application::put_JackSenseMode(int32_t value) {
  jackSenseMode_ = value;
  return S_OK;
}

Status Application::get_PollingPeriod(int32_t* value) { return GetField(pollingPeriod_, value); }
Status Application::put_PollingPeriod(int32_t value) {
  pollingPeriod_ = ClampPollingPeriod(value);
  if (env_.timer != nullptr) env_.timer->SetPeriod(pollingPeriod_);
  return S_OK;
}

Status Application::get_PollingPeriodDuringSense(int32_t* value) { return GetField(pollingPeriodDuringSense_, value); }
Status Application::put_PollingPeriodDuringSense(int32_t value) {
  pollingPeriodDuringSense_ = ClampPollingPeriod(value);
  return S_OK;
}

Status Application::get_DriverVersion(int32_t* value) { return GetField(driverVersion_, value); }

Status Application::get_DigitalModel(int32_t* value) { return GetField<int32_t>(digitalModel_ ? 1 : 0, value); }
Status Application::put_DigitalModel(int32_t value) {
  digitalModel_ = value != 0;
  return S_OK;
}

Status Application::get_TraceFlags(traceEnables* value) {
  return GetField(static_cast<traceEnables>(traceFlags_), value);
}
Status Application::put_TraceFlags(traceEnables value) {
  traceFlags_ = static_cast<uint16_t>(value);
  trace_.SetFlags(traceFlags_);
  return S_OK;
}

Status Application::get_NumSpkrSetups(int32_t* value) { return GetField(numSpkrSetups_, value); }
Status Application::get_SpkrSetupIDs(int32_t Index, int32_t* value) {
  if (value == nullptr) return E_POINTER;
  if (Index < 0 || Index >= kMaxSpkrSetups || Index >= numSpkrSetups_) return E_INVALIDARG;
  *value = spkrSetupIds_[static_cast<size_t>(Index)];
  return S_OK;
}

Status Application::get_RegistryVersionNum(int32_t* value) { return GetField(registryVersion_, value); }

Status Application::get_DockSupport(DockType* value) { return GetField(static_cast<DockType>(dockSupport_), value); }
Status Application::get_DockType(DockType* value) { return get_DockSupport(value); }
Status Application::put_DockSupport(DockType value) {
  if (value != dockNone && value != dockBios) return E_INVALIDARG;
  dockSupport_ = value;
  return S_OK;
}

Status Application::get_JacksNotConfigurable(int32_t* value) {
  return GetField<int32_t>(jacksNotConfigurable_ ? 1 : 0, value);
}
Status Application::put_JacksNotConfigurable(int32_t value) {
  jacksNotConfigurable_ = value != 0;
  return S_OK;
}

Status Application::get_DriverPresent(int32_t* value) {
  if (value == nullptr) return E_POINTER;
  driverPresent_ = QueryDriverVersion() > 0;
  *value = driverPresent_ ? 1 : 0;
  return S_OK;
}

Status Application::get_bConfigurationMode(int32_t* value) {
  if (value == nullptr) return E_POINTER;
  *value = configurationMode_;
  return configurationMode_ == 0 ? S_FALSE : S_OK;
}

Status Application::put_bConfigurationMode(int32_t value) {
  if (value == configurationMode_) return S_OK;
  configurationMode_ = value;
  if (value != 0) {
    savedAutoConfig_ = autoConfig_;
    savedNotify_ = notify_;
    autoConfig_ = 0;
    notify_ = 0;
    if (policyMgr_) policyMgr_->Trigger(kPolicyTriggerConfigurationMode, 1, 0);
  } else {
    autoConfig_ = savedAutoConfig_;
    notify_ = savedNotify_;
    if (policyMgr_) policyMgr_->Trigger(kPolicyTriggerConfigurationMode, 0, 0);
  }
  return S_OK;
}

Status Application::get_bAutoConfig(int32_t* value) {
  if (value == nullptr) return E_POINTER;
  *value = autoConfig_;
  return autoConfig_ == 0 ? S_FALSE : S_OK;
}
Status Application::put_bAutoConfig(int32_t value) {
  autoConfig_ = value;
  return S_OK;
}

Status Application::get_bNotify(int32_t* value) { return GetField(notify_, value); }
Status Application::put_bNotify(int32_t value) {
  notify_ = value;
  return value == 0 ? S_FALSE : S_OK;
}

Status Application::get_bExternalCenterLfeSwap(int32_t* value) {
  if (value == nullptr) return E_POINTER;
  int32_t notHandled = 1;
  int32_t answer = 0;
  if (policyMgr_) policyMgr_->TriggerGetExtCenterLfeSwap(&notHandled, &answer);
  if (notHandled == 0) {
    *value = answer;
    return S_OK;
  }
  if (!codecs_ || codecs_->size() == 0) return automation::Error(automation::E_FAIL, "There is no codec.");
  return codecs_->at(0)->get_DACCSwap(value);
}

Status Application::put_bExternalCenterLfeSwap(int32_t value) {
  int32_t notHandled = 1;
  if (policyMgr_) policyMgr_->TriggerSetExtCenterLfeSwap(value, &notHandled);
  if (notHandled != 0 && codecs_) {
    for (const Ref<ICodec>& codec : *codecs_) codec->put_DACCSwap(value);
  }
  return S_OK;
}

Status Application::get_AlternateDeviceSelected(JackSenseBitmaps* value) {
  return GetField(alternateDeviceSelected_, value);
}
Status Application::put_AlternateDeviceSelected(JackSenseBitmaps value) {
  alternateDeviceSelected_ = value;
  return S_OK;
}
Status Application::get_AlternateDeviceEnable(JackSenseBitmaps* value) {
  return GetField(alternateDeviceEnable_, value);
}
Status Application::put_AlternateDeviceEnable(JackSenseBitmaps value) {
  alternateDeviceEnable_ = value;
  return S_OK;
}

// --- children ---

Status Application::get_Codecs(Ref<ICodecs>* value) { return GetChild(codecs_, value); }
Status Application::get_EQ(Ref<IEQ>* value) { return GetChild(eq_, value); }
Status Application::get_Osc(Ref<IOsc>* value) { return GetChild(osc_, value); }
Status Application::get_WaveIn(Ref<IWaveIn>* value) { return GetChild(waveIn_, value); }
Status Application::get_WaveOut(Ref<IWaveOut>* value) { return GetChild(waveOut_, value); }
Status Application::get_BassMgr(Ref<IBassMgr>* value) { return GetChild(bassMgr_, value); }
Status Application::get_Monitor(Ref<IMonitor>* value) { return GetChild(monitor_, value); }
Status Application::get_VexoSrvCP(Ref<IVexoSrvCP>* value) { return GetChild(cp_, value); }
Status Application::get_SPDIF(Ref<ISPDIF>* value) { return GetChild(spdif_, value); }
Status Application::get_BrvRegistry(Ref<IBrvRegistry>* value) { return GetChild(registry_, value); }
Status Application::get_MSMixer(Ref<IMSMixer>* value) { return GetChild(msMixer_, value); }
Status Application::get_JSOsc(Ref<IJSOsc>* value) { return GetChild(jsOsc_, value); }
Status Application::get_Jacks(Ref<IJacks>* value) { return GetChild(jacks_, value); }
Status Application::get_EventLog(Ref<IEventLog>* value) { return GetChild(eventLog_, value); }
Status Application::get_DeviceConfig(Ref<IDeviceConfig>* value) { return GetChild(deviceConfig_, value); }
Status Application::get_PolicyMgr(Ref<IPolicyMgr>* value) { return GetChild(policyMgr_, value); }
Status Application::get_PresetMgr(Ref<IPresetMgr>* value) { return GetChild(presetMgr_, value); }
Status Application::get_JackSenseMgr(Ref<IJackSenseMgr>* value) { return GetChild(jackSenseMgr_, value); }

// The oscillator feeding the wave output arrives with the sound streams.
Status Application::ConnectOscToWaveOut() { return S_OK; }

// --- events and logging ---

Status Application::Trace(const std::string& message) {
  if (cp_) cp_->SendTraceMessage(message);
  return S_OK;
}

Status Application::LogEvent(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4) {
  if (eventLog_) eventLog_->LogEvent(id, arg1, arg2, arg3, arg4);
  return S_OK;
}

Status Application::LogEventReturnTimestamp(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4,
                                            int32_t* timestamp) {
  if (timestamp == nullptr) return E_POINTER;
  if (!eventLog_) {
    *timestamp = 0;
    return S_OK;
  }
  return eventLog_->LogEventReturnTimestamp(id, arg1, arg2, arg3, arg4, timestamp);
}

Status Application::SendAlertEvent(eAlertType Type, int32_t SubType, int32_t Flags) {
  if (Type < MinAlertType || Type > MaxAlertType) return automation::Error(DISP_E_EXCEPTION, "Invalid alert type");
  return S_OK;
}

}  // namespace vexosrv
