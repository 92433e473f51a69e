#include "VexoSrv/core/application.h"

#include <algorithm>
#include <utility>

#include "VexoSrv/core/polling_timer.h"
#include "VexoSrv/hardware/codec.h"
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
      context_(std::make_shared<EngineContext>(this)),
      driver_(env_.driver ? std::move(env_.driver) : std::make_unique<driver::CInterfaceBrivanorDriver>()),
      registers_(*context_, driver_.get()),
      store_(env_.store ? env_.store : std::make_shared<settings::Store>()),
      factory_(env_.children ? env_.children : std::make_shared<ChildFactory>()) {
  trace_.SetFlags(traceFlags_);
  LoadPlatformSpeakerConfig();
}

Application::~Application() {
  if (env_.timer != nullptr) env_.timer->SetPeriod(0);
  // Settings that were never loaded would overwrite the user's with defaults.
  if (initDone_ != 0) SaveSettingsToRegistry(kRegUser);
  // Model objects a client still holds answer like a codec without a driver.
  context_->Detach();
  registers_.ForgetDriver();
  driver_.reset();
  ReleaseChildren();
}

int Application::Unreachable(uint32_t codecIndex) const {
  if (dockSupport_ > 0 && dockPresent_ == 0 && codecIndex >= 1) return 1;
  return driverPresent_ ? 0 : 2;
}

void Application::SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense newDev) {
  if (VexoSrvCP* cp = connectionPoint()) cp->SendJackChange(codecIndex, jackIndex, newDev);
}

void Application::Record(LogID id, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (EventLog* log = eventLog()) log->Record(id, a1, a2, a3, a4);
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
    if (PolicyMgr* policies = policyMgr()) policies->Trigger(kPolicyTriggerConfigurationMode, 1, 0);
  } else {
    autoConfig_ = savedAutoConfig_;
    notify_ = savedNotify_;
    if (PolicyMgr* policies = policyMgr()) policies->Trigger(kPolicyTriggerConfigurationMode, 0, 0);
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
  if (PolicyMgr* policies = policyMgr()) policies->TriggerGetExtCenterLfeSwap(&notHandled, &answer);
  if (notHandled == 0) {
    *value = answer;
    return S_OK;
  }
  Codecs* all = codecs();
  if (all == nullptr || all->size() == 0) return automation::Error(automation::E_FAIL, "There is no codec.");
  return all->at(0)->get_DACCSwap(value);
}

Status Application::put_bExternalCenterLfeSwap(int32_t value) {
  int32_t notHandled = 1;
  if (PolicyMgr* policies = policyMgr()) policies->TriggerSetExtCenterLfeSwap(value, &notHandled);
  if (Codecs* all = codecs(); notHandled != 0 && all != nullptr) {
    for (const Ref<ICodec>& codec : *all) codec->put_DACCSwap(value);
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

Status Application::get_Codecs(Ref<ICodecs>* value) { return GetChild(Child::kCodecs, value); }
Status Application::get_EQ(Ref<IEQ>* value) { return GetChild(Child::kEQ, value); }
Status Application::get_Osc(Ref<IOsc>* value) { return GetChild(Child::kOsc, value); }
Status Application::get_WaveIn(Ref<IWaveIn>* value) { return GetChild(Child::kWaveIn, value); }
Status Application::get_WaveOut(Ref<IWaveOut>* value) { return GetChild(Child::kWaveOut, value); }
Status Application::get_BassMgr(Ref<IBassMgr>* value) { return GetChild(Child::kBassMgr, value); }
Status Application::get_Monitor(Ref<IMonitor>* value) { return GetChild(Child::kMonitor, value); }
Status Application::get_VexoSrvCP(Ref<IVexoSrvCP>* value) { return GetChild(Child::kVexoSrvCP, value); }
Status Application::get_SPDIF(Ref<ISPDIF>* value) { return GetChild(Child::kSPDIF, value); }
Status Application::get_BrvRegistry(Ref<IBrvRegistry>* value) { return GetChild(Child::kBrvRegistry, value); }
Status Application::get_MSMixer(Ref<IMSMixer>* value) { return GetChild(Child::kMSMixer, value); }
Status Application::get_JSOsc(Ref<IJSOsc>* value) { return GetChild(Child::kJSOsc, value); }
Status Application::get_Jacks(Ref<IJacks>* value) { return GetChild(Child::kJacks, value); }
Status Application::get_EventLog(Ref<IEventLog>* value) { return GetChild(Child::kEventLog, value); }
Status Application::get_DeviceConfig(Ref<IDeviceConfig>* value) { return GetChild(Child::kDeviceConfig, value); }
Status Application::get_PolicyMgr(Ref<IPolicyMgr>* value) { return GetChild(Child::kPolicyMgr, value); }
Status Application::get_PresetMgr(Ref<IPresetMgr>* value) { return GetChild(Child::kPresetMgr, value); }
Status Application::get_JackSenseMgr(Ref<IJackSenseMgr>* value) { return GetChild(Child::kJackSenseMgr, value); }

// The oscillator and the wave output have no stream to join while their members
// answer E_NOTIMPL.
Status Application::ConnectOscToWaveOut() { return S_OK; }

// --- events and logging ---

Status Application::Trace(const std::string& message) {
  if (VexoSrvCP* cp = connectionPoint()) cp->SendTraceMessage(message);
  return S_OK;
}

Status Application::LogEvent(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4) {
  if (EventLog* log = eventLog()) log->LogEvent(id, arg1, arg2, arg3, arg4);
  return S_OK;
}

Status Application::LogEventReturnTimestamp(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4,
                                            int32_t* timestamp) {
  if (timestamp == nullptr) return E_POINTER;
  EventLog* log = eventLog();
  if (log == nullptr) {
    *timestamp = 0;
    return S_OK;
  }
  return log->LogEventReturnTimestamp(id, arg1, arg2, arg3, arg4, timestamp);
}

Status Application::SendAlertEvent(eAlertType Type, int32_t SubType, int32_t Flags) {
  if (Type < MinAlertType || Type > MaxAlertType) return automation::Error(DISP_E_EXCEPTION, "Invalid alert type");
  return S_OK;
}

}  // namespace vexosrv
