/*
 * Builds the Application from its environment, falling back to a default driver channel, settings
 * store, child factory, sound output and mixer for any part the environment leaves empty. It
 * implements the IApplication members that are plain fields, child getters, and forwarding to the
 * event log, connection point and policy manager. Children are looked up by slot through child<T>,
 * so a forwarding member does nothing when its child does not exist. Teardown runs in a fixed
 * order: timer, settings, context, register access, driver, children. Configuration mode parks
 * bAutoConfig and bNotify at 0 until it ends.
 */
#include "VexoSrv/core/application.h"

#include <algorithm>
#include <utility>

#include "VexoSrv/core/driver_discovery_report.h"
#include "VexoSrv/core/polling_timer.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_out.h"
#include "automation/error_info.h"
#include "automation/status.h"
#include "driver/device_directory.h"

namespace vexosrv {

using automation::DISP_E_EXCEPTION;
using automation::E_INVALIDARG;
using automation::Ref;
using automation::S_FALSE;
using automation::S_OK;
using automation::Status;

namespace {

int32_t ClampPollingPeriod(int32_t ms) {
  // Zero is kept as is rather than raised to the minimum; any other value is held to 20..60000, so
  // 5 becomes 20 and 100000 becomes 60000.
  if (ms == 0) return 0;
  return std::clamp(ms, Application::kMinPollingPeriod, Application::kMaxPollingPeriod);
}

// The sound output BRIVANOR_AUDIO_BACKEND names; a name nobody knows leaves
// the test tone without devices, which the log says once.
std::shared_ptr<audio::WaveOutBackend> AudioFromEnvironment(EngineLog* log) {
  if (auto backend = audio::WaveOutBackendFromEnvironment()) return backend;
  Log(log, LogLevel::kWarning,
      "BRIVANOR_AUDIO_BACKEND names no sound output (alsa, null or none): the test tone has no device");
  return audio::MakeWaveOutBackend("none");
}

}  // namespace

// Members start in declaration order, so registers_ gets driver_.get() only after driver_ is set.
// The environment's driver is moved out, leaving env_.driver empty, while the store, factory,
// audio and mixer are shared with the environment. The discovery report is logged once, here.
Application::Application(ApplicationEnvironment environment)
    : env_(std::move(environment)),
      context_(std::make_shared<EngineContext>(this)),
      driver_(env_.driver ? std::move(env_.driver) : std::make_unique<driver::CInterfaceBrivanorDriver>()),
      registers_(*context_, driver_.get()),
      store_(env_.store ? env_.store : std::make_shared<settings::Store>()),
      factory_(env_.children ? env_.children : std::make_shared<ChildFactory>()),
      audio_(env_.audio ? env_.audio : AudioFromEnvironment(env_.log)),
      mixer_(env_.mixer ? env_.mixer : audio::MakeAlsaMixer()) {
  trace_.SetFlags(traceFlags_);
  store_->SetBusyWait(kSettingsBusyWait);
  LoadPlatformSpeakerConfig();
  const DiscoveryReport found = DescribeDiscovery(*driver_, driver::DeviceDirectoryCandidates());
  Log(env_.log, found.level, found.text);
}

Application::~Application() {
  // The timer is stopped before the save and the releases below.
  if (env_.timer != nullptr) env_.timer->SetPeriod(0);
  // Settings that were never loaded would overwrite the user's with defaults.
  // The final release has no caller to tell of a failed save.
  if (initDone_ != 0) (void)SaveSettingsToRegistry(kRegUser);
  Log(env_.log, LogLevel::kInfo,
      "the Application is released; the next client gets a new one, which looks for the driver again");
  // Model objects a client still holds answer like a codec without a driver.
  context_->Detach();
  // RegisterAccess holds the raw pointer it was built with, so it is told to forget it before
  // driver_.reset() frees the channel.
  registers_.ForgetDriver();
  driver_.reset();
  ReleaseChildren();
}

int Application::Unreachable(uint32_t codecIndex) const {
  // The dock test comes first: with dock support and no dock present, codec 1 and up answer 1 even
  // without a driver. For example, dockSupport_ 1, dockPresent_ 0 and index 2 gives 1, while index
  // 0 with no driver gives 2. driverPresent_ is the value last cached by do_get_DriverPresent.
  if (dockSupport_ > 0 && dockPresent_ == 0 && codecIndex >= 1) return 1;
  return driverPresent_ ? 0 : 2;
}

void Application::SendJackChange(int16_t codecIndex, int16_t jackIndex, JackSense newDev) {
  // Each subscriber gets the event or not; the sender has no one to tell.
  if (VexoSrvCP* cp = connectionPoint()) (void)cp->SendJackChange(codecIndex, jackIndex, newDev);
}

void Application::Record(LogID id, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (EventLog* log = eventLog()) log->Record(id, a1, a2, a3, a4);
}

void Application::ClientLeft(const std::string& client) {
  if (BrvRegistry* registry = brvRegistry()) registry->CloseKeysOf(client);
}

// --- plain fields ---

Status Application::do_get_Version(int32_t* value) {
  *value = version_;
  return S_OK;
}

Status Application::do_get_JackSenseMode(int32_t* value) {
  *value = jackSenseMode_;
  return S_OK;
}
Status Application::do_put_JackSenseMode(int32_t value) {
  jackSenseMode_ = value;
  return S_OK;
}

Status Application::do_get_PollingPeriod(int32_t* value) {
  *value = pollingPeriod_;
  return S_OK;
}
Status Application::do_put_PollingPeriod(int32_t value) {
  // The clamped value is stored and pushed to the timer at once when the environment has one;
  // PollingPeriodDuringSense below is only stored.
  pollingPeriod_ = ClampPollingPeriod(value);
  if (env_.timer != nullptr) env_.timer->SetPeriod(pollingPeriod_);
  return S_OK;
}

Status Application::do_get_PollingPeriodDuringSense(int32_t* value) {
  *value = pollingPeriodDuringSense_;
  return S_OK;
}
Status Application::do_put_PollingPeriodDuringSense(int32_t value) {
  pollingPeriodDuringSense_ = ClampPollingPeriod(value);
  return S_OK;
}

Status Application::do_get_DriverVersion(int32_t* value) {
  *value = driverVersion_;
  return S_OK;
}

Status Application::do_get_DigitalModel(int32_t* value) {
  *value = static_cast<int32_t>(digitalModel_ ? 1 : 0);
  return S_OK;
}
Status Application::do_put_DigitalModel(int32_t value) {
  digitalModel_ = value != 0;
  return S_OK;
}

Status Application::do_get_TraceFlags(traceEnables* value) {
  *value = static_cast<traceEnables>(traceFlags_);
  return S_OK;
}
Status Application::do_put_TraceFlags(traceEnables value) {
  traceFlags_ = static_cast<uint16_t>(value);
  // The filter takes the new flags at once, as the constructor does with the initial ones.
  trace_.SetFlags(traceFlags_);
  return S_OK;
}

Status Application::do_get_NumSpkrSetups(int32_t* value) {
  *value = numSpkrSetups_;
  return S_OK;
}
Status Application::do_get_SpkrSetupIDs(int32_t Index, int32_t* value) {
  // The bound is the count of loaded setups, not the array size of 4, so unused slots that still
  // hold -1 are refused.
  if (Index >= numSpkrSetups_) return E_INVALIDARG;  // 0..3 is the type library's check
  *value = spkrSetupIds_[static_cast<size_t>(Index)];
  return S_OK;
}

Status Application::do_get_RegistryVersionNum(int32_t* value) {
  *value = registryVersion_;
  return S_OK;
}

Status Application::do_get_DockSupport(DockType* value) {
  *value = static_cast<DockType>(dockSupport_);
  return S_OK;
}
// DockType and DockSupport report the same field.
Status Application::do_get_DockType(DockType* value) { return get_DockSupport(value); }
Status Application::do_put_DockSupport(DockType value) {
  dockSupport_ = value;
  return S_OK;
}

Status Application::do_get_JacksNotConfigurable(int32_t* value) {
  *value = static_cast<int32_t>(jacksNotConfigurable_ ? 1 : 0);
  return S_OK;
}
Status Application::do_put_JacksNotConfigurable(int32_t value) {
  jacksNotConfigurable_ = value != 0;
  return S_OK;
}

Status Application::do_get_DriverPresent(int32_t* value) {
  // Asks the driver on every call rather than reading the cache, and refreshes driverPresent_,
  // which Unreachable then uses; a version of 0 counts as absent.
  driverPresent_ = QueryDriverVersion() > 0;
  *value = driverPresent_ ? 1 : 0;
  return S_OK;
}

Status Application::do_get_bConfigurationMode(int32_t* value) {
  *value = configurationMode_;
  // The value is written either way; the status tells off (S_FALSE) from on (S_OK).
  return configurationMode_ == 0 ? S_FALSE : S_OK;
}

Status Application::do_put_bConfigurationMode(int32_t value) {
  // A repeated put is a no-op, so entering twice cannot overwrite the saved pair with the zeros
  // set by the first entry.
  if (value == configurationMode_) return S_OK;
  configurationMode_ = value;
  if (value != 0) {
    // Entering saves bAutoConfig and bNotify and clears both; leaving restores the saved pair, so
    // puts to either made during configuration mode are lost when it ends.
    savedAutoConfig_ = autoConfig_;
    savedNotify_ = notify_;
    autoConfig_ = 0;
    notify_ = 0;
    // The policies' answer does not change the put.
    if (PolicyMgr* policies = policyMgr()) (void)policies->Trigger(kPolicyTriggerConfigurationMode, 1, 0);
  } else {
    autoConfig_ = savedAutoConfig_;
    notify_ = savedNotify_;
    if (PolicyMgr* policies = policyMgr()) (void)policies->Trigger(kPolicyTriggerConfigurationMode, 0, 0);
  }
  return S_OK;
}

Status Application::do_get_bAutoConfig(int32_t* value) {
  *value = autoConfig_;
  return autoConfig_ == 0 ? S_FALSE : S_OK;
}
Status Application::do_put_bAutoConfig(int32_t value) {
  autoConfig_ = value;
  return S_OK;
}

Status Application::do_get_bNotify(int32_t* value) {
  *value = notify_;
  return S_OK;
}
Status Application::do_put_bNotify(int32_t value) {
  notify_ = value;
  // Unlike its getter, this put answers S_FALSE when the value is 0.
  return value == 0 ? S_FALSE : S_OK;
}

Status Application::do_get_bExternalCenterLfeSwap(int32_t* value) {
  // notHandled starts at 1, so with no policy manager, or one that leaves it set, the first
  // codec's DACCSwap answers instead.
  int32_t notHandled = 1;
  int32_t answer = 0;
  if (PolicyMgr* policies = policyMgr()) policies->TriggerGetExtCenterLfeSwap(&notHandled, &answer);
  if (notHandled == 0) {
    *value = answer;
    return S_OK;
  }
  Codecs* all = codecs();
  // codecs() is null when that child does not exist, and an empty list is treated the same: an
  // E_FAIL error with a description.
  if (all == nullptr || all->size() == 0) return automation::Error(automation::E_FAIL, "There is no codec.");
  return all->at(0)->get_DACCSwap(value);
}

Status Application::do_put_bExternalCenterLfeSwap(int32_t value) {
  int32_t notHandled = 1;
  if (PolicyMgr* policies = policyMgr()) policies->TriggerSetExtCenterLfeSwap(value, &notHandled);
  // When the policies do not take it, the value goes to every codec, not only the first one the
  // getter reads.
  if (Codecs* all = codecs(); notHandled != 0 && all != nullptr) {
    // A codec without the swap keeps what it has; the put still succeeds.
    for (const Ref<ICodec>& codec : *all) (void)codec->put_DACCSwap(value);
  }
  return S_OK;
}

Status Application::do_get_AlternateDeviceSelected(JackSenseBitmaps* value) {
  *value = alternateDeviceSelected_;
  return S_OK;
}
Status Application::do_put_AlternateDeviceSelected(JackSenseBitmaps value) {
  alternateDeviceSelected_ = value;
  return S_OK;
}
Status Application::do_get_AlternateDeviceEnable(JackSenseBitmaps* value) {
  *value = alternateDeviceEnable_;
  return S_OK;
}
Status Application::do_put_AlternateDeviceEnable(JackSenseBitmaps value) {
  alternateDeviceEnable_ = value;
  return S_OK;
}

// --- children ---

Status Application::do_get_Codecs(Ref<ICodecs>* value) {
  *value = child<ICodecs>(Child::kCodecs);
  return S_OK;
}
Status Application::do_get_EQ(Ref<IEQ>* value) {
  *value = child<IEQ>(Child::kEQ);
  return S_OK;
}
Status Application::do_get_Osc(Ref<IOsc>* value) {
  *value = child<IOsc>(Child::kOsc);
  return S_OK;
}
Status Application::do_get_WaveIn(Ref<IWaveIn>* value) {
  *value = child<IWaveIn>(Child::kWaveIn);
  return S_OK;
}
Status Application::do_get_WaveOut(Ref<IWaveOut>* value) {
  *value = child<IWaveOut>(Child::kWaveOut);
  return S_OK;
}
Status Application::do_get_BassMgr(Ref<IBassMgr>* value) {
  *value = child<IBassMgr>(Child::kBassMgr);
  return S_OK;
}
Status Application::do_get_Monitor(Ref<IMonitor>* value) {
  *value = child<IMonitor>(Child::kMonitor);
  return S_OK;
}
Status Application::do_get_VexoSrvCP(Ref<IVexoSrvCP>* value) {
  *value = child<IVexoSrvCP>(Child::kVexoSrvCP);
  return S_OK;
}
Status Application::do_get_SPDIF(Ref<ISPDIF>* value) {
  *value = child<ISPDIF>(Child::kSPDIF);
  return S_OK;
}
Status Application::do_get_BrvRegistry(Ref<IBrvRegistry>* value) {
  *value = child<IBrvRegistry>(Child::kBrvRegistry);
  return S_OK;
}
Status Application::do_get_MSMixer(Ref<IMSMixer>* value) {
  *value = child<IMSMixer>(Child::kMSMixer);
  return S_OK;
}
Status Application::do_get_JSOsc(Ref<IJSOsc>* value) {
  *value = child<IJSOsc>(Child::kJSOsc);
  return S_OK;
}
Status Application::do_get_Jacks(Ref<IJacks>* value) {
  *value = child<IJacks>(Child::kJacks);
  return S_OK;
}
Status Application::do_get_EventLog(Ref<IEventLog>* value) {
  *value = child<IEventLog>(Child::kEventLog);
  return S_OK;
}
Status Application::do_get_DeviceConfig(Ref<IDeviceConfig>* value) {
  *value = child<IDeviceConfig>(Child::kDeviceConfig);
  return S_OK;
}
Status Application::do_get_PolicyMgr(Ref<IPolicyMgr>* value) {
  *value = child<IPolicyMgr>(Child::kPolicyMgr);
  return S_OK;
}
Status Application::do_get_PresetMgr(Ref<IPresetMgr>* value) {
  trace_.Trace(kTraceEntry, "CApplication::get_PresetMgr\n");
  *value = child<IPresetMgr>(Child::kPresetMgr);
  trace_.Trace(kTraceExit, "Exiting CApplication::get_PresetMgr\n");
  return S_OK;
}
Status Application::do_get_JackSenseMgr(Ref<IJackSenseMgr>* value) {
  *value = child<IJackSenseMgr>(Child::kJackSenseMgr);
  return S_OK;
}

// The oscillator and the wave output have no stream to join while their members
// answer E_NOTIMPL.
Status Application::do_ConnectOscToWaveOut() {
  // The Application's own oscillator and output, which the sense manager plays
  // its tone through: objects that clients create on their own are theirs and
  // never take the Application's tone away from it.
  Osc* osc = child<Osc>(Child::kOsc);
  WaveOut* output = child<WaveOut>(Child::kWaveOut);
  // Both children must exist; otherwise nothing is joined and the call still answers S_OK.
  if (osc != nullptr && output != nullptr) osc->ConnectTo(*output);
  return S_OK;
}

// --- events and logging ---

Status Application::do_Trace(const std::string& message) {
  VexoSrvCP* cp = connectionPoint();
  // Without a connection point the message is dropped and S_OK returned.
  return cp != nullptr ? cp->SendTraceMessage(message) : S_OK;
}

Status Application::do_LogEvent(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4) {
  // With no event log the event is dropped and the call still succeeds.
  if (EventLog* log = eventLog()) return log->LogEvent(id, arg1, arg2, arg3, arg4);
  return S_OK;
}

Status Application::do_LogEventReturnTimestamp(LogID id, int32_t arg1, int32_t arg2, int32_t arg3, int32_t arg4,
                                               int32_t* timestamp) {
  EventLog* log = eventLog();
  // No event log gives timestamp 0 with S_OK, so callers always get a written timestamp.
  if (log == nullptr) {
    *timestamp = 0;
    return S_OK;
  }
  return log->LogEventReturnTimestamp(id, arg1, arg2, arg3, arg4, timestamp);
}

Status Application::do_SendAlertEvent(eAlertType Type, int32_t SubType, int32_t Flags) {
  // An out-of-range Type raises a DISP_E_EXCEPTION error with a description; an in-range one
  // answers S_OK.
  if (Type < MinAlertType || Type > MaxAlertType) return automation::Error(DISP_E_EXCEPTION, "Invalid alert type");
  return S_OK;
}

}  // namespace vexosrv
