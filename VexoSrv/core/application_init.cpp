// Init, the polling tick with its driver check, and the children's lifetime.
#include <string>
#include <thread>

#include "VexoSrv/core/application.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/sensing/jack_settings.h"
#include "audio/wake_up_silence.h"
#include "automation/error_info.h"
#include "automation/status.h"
#include "driver/command_set.h"

namespace vexosrv {

using automation::DISP_E_EXCEPTION;
using automation::Ref;
using automation::S_OK;
using automation::Status;

// Children come first, then the driver key and version, the stored settings, and the codecs. Bass
// and EQ follow, then the preset manager, which needs both. Jacks are created before the settings
// load, which fills them in, and the mixer and monitor come last.
Status Application::do_Init() {
  if (initDone_ != 0) return S_OK;
  PlayWakeUpSilence();
  notify_ = savedNotify_ = 1;
  autoConfig_ = savedAutoConfig_ = 1;
  configurationMode_ = 0;
  // When version_ already matches the build, Init only marks itself done and creates nothing.
  if (version_ == kBuildNumber) {
    initDone_ = 1;
    return S_OK;
  }
  // On failure initDone_ stays 0, so a later Init starts again; children already made remain in
  // their slots.
  if (Status s = CreateChildren(); automation::Failed(s)) return s;
  FindDriverKey();
  // Only clears the flag here; a version that answers leaves driverPresent_ as it was.
  if (QueryDriverVersion() == 0) driverPresent_ = false;

  bool missing = false;
  const int32_t registryVersion = ReadSetting(kRegHKLM, "JackSense2", "RegistryVersionNum", &missing);
  // A stored -1 is treated like a missing value and keeps the current registryVersion_.
  if (!missing && registryVersion != -1) registryVersion_ = registryVersion;
  const int32_t dockSupport = ReadSetting(kRegHKLM, "JackSense2", "DockSupport", &missing);
  if (!missing) dockSupport_ = dockSupport;

  CreateCodecs();
  // Each child's own Init stands alone: Init goes on whatever one of them answers.
  if (auto* bass = child<IBassMgr>(Child::kBassMgr)) (void)bass->Init();

  // The count stays 0 when there is no driver, the request fails or the reply cannot be parsed;
  // the EQ is then initialised with 0 bands.
  uint32_t bands = 0;
  if (driverPresent_) {
    const driver::WordBlock in = driver::BuildNumEqBandsRequest();
    driver::WordBlock out{};
    if (driver_->SendRequest(driver::IOCTL_NUM_EQ_BANDS, in, out) == 0) bands = driver::ParseWord(out).value_or(0);
  }
  if (auto* eq = child<IEQ>(Child::kEQ)) (void)eq->Init(static_cast<int16_t>(bands));

  // Must follow the bass and EQ setup, because it adds their preset managers as subordinates.
  CreatePresetMgr();
  // The jacks have to exist before the settings load, since LoadJackSettings only reaches jacks
  // already in the collection.
  LoadJackIdentities(kRegUserThenHKLM);
  // A stored value that does not fit is skipped, not a failure of Init.
  (void)LoadSettingsFromRegistry(kRegUserThenHKLM);
  if (auto* mixer = child<IMSMixer>(Child::kMSMixer)) (void)mixer->Init();
  if (auto* monitor = child<IMonitor>(Child::kMonitor)) (void)monitor->Init();

  // Tick checks version_, so polling starts only once this point is reached.
  version_ = kBuildNumber;
  initDone_ = 1;
  LogInitialised();
  return S_OK;
}

// A collection that is absent is reported as 0 items.
void Application::LogInitialised() {
  const size_t codecCount = codecs() != nullptr ? codecs()->size() : 0;
  const size_t jackCount = jacks() != nullptr ? jacks()->size() : 0;
  std::string text = "initialised: " + std::to_string(codecCount) + " codec(s), " + std::to_string(jackCount) +
                     " jack(s) from the settings, ";
  if (driverPresent_) {
    Log(env_.log, LogLevel::kInfo, text + "driver version " + std::to_string(driverVersion_));
  } else {
    Log(env_.log, LogLevel::kWarning, text + "no driver answers: every hardware member fails until one does");
  }
}

// Each call hands the factory the same shared context and store.
Ref<automation::IDispatch> Application::MakeChild(Child which) {
  return factory_->Make(which, ChildSupplies{context_, store_});
}

// Stops at the first child that fails, leaving the rows before it already replaced.
Status Application::CreateChildren() {
  for (const ChildRow& row : ChildTable()) {
    if (row.which == Child::kPresetMgr) continue;  // made once the managers it walks exist
    // A child that cannot be made leaves the one made by an earlier Init in place.
    Ref<automation::IDispatch> made = MakeChild(row.which);
    if (!made) return automation::Error(DISP_E_EXCEPTION, row.creationError);
    children_[static_cast<size_t>(row.which)] = std::move(made);
  }
  return S_OK;
}

void Application::ReleaseChildren() {
  // A client may keep the preset manager; it must not reach back to us.
  if (PresetMgr* manager = presetMgr()) manager->DetachOwner();
  // Releases in reverse creation order, so later children go before the ones made earlier.
  for (auto slot = children_.rbegin(); slot != children_.rend(); ++slot) slot->reset();
}

// The environment's finder takes precedence over the default search. When a key is found, the
// store's driver tree is pointed at it and Settings\EQ is created if absent, with its handle
// closed right away.
void Application::FindDriverKey() {
  const driver::DriverSoftwareKey key = env_.findDriverKey ? env_.findDriverKey() : driver::FindDriverSoftwareKey();
  driverKeyFound_ = key.found;
  if (!key.found) return;
  store_->SetDriverTree(key.path);
  if (const auto handle = store_->CreateKey(kRegDriver, "Settings\\EQ")) store_->CloseKey(*handle);
}

void Application::CreateCodecs() {
  int reported = 0;
  if (driverPresent_) {
    const driver::CodecCountBlock in = driver::BuildCodecCountRequest();
    driver::CodecCountBlock out{};
    if (driver_->SendRequest(driver::IOCTL_GETNUM_CODECS, in, out) == 0) {
      reported = driver::ParseCodecCount(out).value_or(0);
    } else {
      automation::SetErrorInfo("QueryNumCodecs IOCTL Error");
    }
  }
  // For example, reported 0 with dockSupport_ 1 gives 2 placeholders, so codecs 0 and 1 are
  // listed. Reported 1 with dock support gives 1, for 2 codecs, while reported 2 gives 0 and marks
  // the dock present.
  const int placeholders = (reported == 0 ? 1 : 0) + (reported < 2 && dockSupport_ > 0 ? 1 : 0);
  if (dockSupport_ == 1 && reported == 2) dockPresent_ = 1;

  Codecs* all = codecs();
  Ref<Codec> first = factory_->MakeCodec(context_);
  // If the first codec cannot be made, the list stays empty.
  if (!first) return;
  all->push_back(first);
  // A codec that cannot be read is still listed, as a placeholder is.
  (void)first->Init(0);
  // Codecs are numbered 0 to reported+placeholders-1, and the loop adds indices 1 onward.
  for (int i = 1; i < reported + placeholders; ++i) {
    Ref<Codec> codec = factory_->MakeCodec(context_);
    if (!codec) continue;
    all->push_back(codec);
    // Only codec 1 is marked undocked, and only when a placeholder exists; this also records the
    // dock as absent.
    if (i == 1 && placeholders > 0) {
      (void)codec->put_Disconnected(discUndocked);  // a valid value
      dockPresent_ = 0;
    }
    (void)codec->Init(static_cast<int16_t>(i));
  }
}

void Application::CreatePresetMgr() {
  Ref<automation::IDispatch>& slot = children_[static_cast<size_t>(Child::kPresetMgr)];
  // Emptied first, so a failed creation leaves no stale preset manager behind.
  slot.reset();
  Ref<PresetMgr> manager = automation::RefCast<PresetMgr>(MakeChild(Child::kPresetMgr));
  if (!manager) {
    automation::SetErrorInfo(ChildInfo(Child::kPresetMgr).creationError);
    return;
  }
  // The manager holds this Application, which ReleaseChildren later detaches.
  manager->Init("Presets\\Application", this);
  Ref<IPresetMgr> subordinate;
  auto* bass = child<IBassMgr>(Child::kBassMgr);
  if (bass != nullptr && automation::Succeeded(bass->get_PresetMgr(&subordinate)) && subordinate) {
    (void)manager->AddSubordinatePresetMgr(subordinate.get(), "BassMgr");  // not null
  }
  // Cleared so that a failing EQ get_PresetMgr cannot leave the bass manager's pointer to be added
  // a second time.
  subordinate.reset();
  auto* eq = child<IEQ>(Child::kEQ);
  if (eq != nullptr && automation::Succeeded(eq->get_PresetMgr(&subordinate)) && subordinate) {
    (void)manager->AddSubordinatePresetMgr(subordinate.get(), "EQ");
  }
  slot = std::move(manager);
}

void Application::LoadJackIdentities(RegistrySelect rs) {
  Jacks* all = jacks();
  if (all == nullptr) return;
  // Rebuilt from scratch. A key without PinIndex adds no jack, so a jack's Init index is its key
  // number, not its position in the collection.
  all->clear();
  for (int i = 0; i < kJackKeys; ++i) {
    const std::string key = JackKeyName(i);
    bool missing = false;
    const int32_t pinIndex = ReadSetting(rs, key, "PinIndex", &missing);
    if (missing) continue;
    Ref<IJack> jack = factory_->MakeJack(context_);
    // A jack that cannot be made or added is skipped, and its ParentCodecIndex is never read.
    if (!jack || automation::Failed(all->Add(jack.get()))) continue;
    int32_t parent = ReadSetting(rs, key, "ParentCodecIndex", &missing);
    if (missing) parent = 0;
    // A jack takes any identity it is given.
    (void)jack->Init(static_cast<int16_t>(i), static_cast<AC97FunctionCode>(pinIndex), static_cast<int16_t>(parent));
  }
}

// Its result does not matter to Init: without a sound output nothing is woken.
void Application::PlayWakeUpSilence() {
  if (audio_) (void)audio::PlayWakeUpSilence(*audio_);
}

void Application::Tick() {
  // Does nothing before Init completes, and nothing while the polling period is 0.
  if (version_ != kBuildNumber || pollingPeriod_ == 0) return;
  // The tick has no caller to answer; each step runs whatever the one before said.
  if (auto* jsOsc = child<IJSOsc>(Child::kJSOsc)) (void)jsOsc->TimerCallback(pollingPeriod_);
  CheckDriver();
  if (auto* manager = child<IJackSenseMgr>(Child::kJackSenseMgr)) (void)manager->TimerCallback(pollingPeriod_);
}

// Only a change of state logs and notifies clients; repeated ticks in the same state stay silent.
void Application::CheckDriver() {
  const bool answers = QueryDriverVersion() > 0;
  if (answers && !driverPresent_) {
    driverPresent_ = true;
    Log(env_.log, LogLevel::kNotice, "the driver answers again (device " + driver_->DevicePath() + ")");
    if (VexoSrvCP* cp = connectionPoint()) (void)cp->SendTerminated(kDriverRestarted);
  } else if (!answers && driverPresent_) {
    driverPresent_ = false;
    Log(env_.log, LogLevel::kWarning, "the driver stopped answering (device " + driver_->DevicePath() + ")");
    if (VexoSrvCP* cp = connectionPoint()) (void)cp->SendTerminated(kDriverTerminated);
  }
}

// Returns 0 when there is no driver, the request fails or the reply does not parse, so a driver
// reporting version 0 also counts as absent. driverVersion_ changes only on a good answer.
uint32_t Application::QueryDriverVersion() {
  if (!driver_) return 0;
  const driver::WordBlock in = driver::BuildDriverVersionRequest();
  driver::WordBlock out{};
  if (driver_->SendRequest(driver::IOCTL_GET_DRIVER_VERSION, in, out) != 0) return 0;
  const auto version = driver::ParseWord(out);
  if (!version) return 0;
  driverVersion_ = static_cast<int32_t>(*version);
  return *version;
}

void Application::Pause(std::chrono::milliseconds duration) {
  // An environment-supplied pause replaces the real sleep.
  if (env_.pause) {
    env_.pause(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

}  // namespace vexosrv
