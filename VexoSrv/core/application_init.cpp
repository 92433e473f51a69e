// Init, the polling tick with its driver check, and the children's lifetime.
#include <string>

#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/core/application.h"
#include "VexoSrv/core/brv_registry.h"
#include "VexoSrv/core/event_log.h"
#include "VexoSrv/core/vexosrv_cp.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "automation/error_info.h"
#include "automation/status.h"
#include "driver/command_set.h"

namespace vexosrv {

using automation::DISP_E_EXCEPTION;
using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

constexpr int kJackKeys = 10;

// Keeps a made child; a failed one leaves the earlier child in place.
template <class T>
bool Made(Ref<T>& slot, Ref<T> made) {
  if (!made) return false;
  slot = std::move(made);
  return true;
}

}  // namespace

Status Application::Init() {
  if (initDone_ != 0) return S_OK;
  PlayWakeUpSilence();
  notify_ = savedNotify_ = 1;
  autoConfig_ = savedAutoConfig_ = 1;
  configurationMode_ = 0;
  if (version_ == kBuildNumber) {
    initDone_ = 1;
    return S_OK;
  }
  if (Status s = CreateChildren(); automation::Failed(s)) return s;
  FindDriverKey();
  if (QueryDriverVersion() == 0) driverPresent_ = false;

  bool missing = false;
  const int32_t registryVersion = ReadSetting(kRegHKLM, "JackSense2", "RegistryVersionNum", &missing);
  if (!missing && registryVersion != -1) registryVersion_ = registryVersion;
  const int32_t dockSupport = ReadSetting(kRegHKLM, "JackSense2", "DockSupport", &missing);
  if (!missing) dockSupport_ = dockSupport;

  CreateCodecs();
  if (bassMgr_) bassMgr_->Init();

  uint32_t bands = 0;
  if (driverPresent_) {
    const driver::WordBlock in = driver::BuildNumEqBandsRequest();
    driver::WordBlock out{};
    if (driver_->SendRequest(driver::IOCTL_NUM_EQ_BANDS, in, out) == 0) bands = driver::ParseWord(out).value_or(0);
  }
  if (eq_) eq_->Init(static_cast<int16_t>(bands));

  CreatePresetMgr();
  LoadJackIdentities(kRegUserThenHKLM);
  LoadSettingsFromRegistry(kRegUserThenHKLM);
  if (msMixer_) msMixer_->Init();
  if (monitor_) monitor_->Init();

  version_ = kBuildNumber;
  initDone_ = 1;
  return S_OK;
}

Status Application::CreateChildren() {
  auto fail = [](const char* text) { return automation::Error(DISP_E_EXCEPTION, text); };
  if (!Made(codecs_, factory_->MakeCodecs())) return fail("Error creating Codecs collection");
  if (!Made(eq_, factory_->MakeEQ())) return fail("Error creating EQ object");
  if (!Made(bassMgr_, factory_->MakeBassMgr())) return fail("Error creating bass manager object");
  if (!Made(monitor_, factory_->MakeMonitor())) return fail("Error creating input monitor object");
  if (!Made(osc_, factory_->MakeOsc())) return fail("Error creating Osc object");
  if (!Made(waveIn_, factory_->MakeWaveIn())) return fail("Error creating WaveIn object");
  if (!Made(waveOut_, factory_->MakeWaveOut())) return fail("Error creating WaveOut object");
  if (!Made(cp_, factory_->MakeVexoSrvCP())) return fail("Error creating ConnectionPoint object");
  if (!Made(spdif_, factory_->MakeSPDIF())) return fail("Error creating SPDIF object");
  if (!Made(registry_, factory_->MakeBrvRegistry(store_))) return fail("Error creating BrvRegistry object");
  if (!Made(msMixer_, factory_->MakeMSMixer())) return fail("Error creating MSMixer object");
  if (!Made(eventLog_, factory_->MakeEventLog())) return fail("Error creating EventLog object");
  if (!Made(jacks_, factory_->MakeJacks())) return fail("Error creating new Jacks collection");
  if (!Made(deviceConfig_, factory_->MakeDeviceConfig())) return fail("Error creating new DeviceConfig object");
  if (!Made(policyMgr_, factory_->MakePolicyMgr())) return fail("Error creating new PolicyMgr object");
  if (!Made(jsOsc_, factory_->MakeJSOsc())) return fail("Error creating new JSOsc object");
  if (!Made(jackSenseMgr_, factory_->MakeJackSenseMgr())) return fail("Error creating new JackSenseMgr object");
  return S_OK;
}

void Application::ReleaseChildren() {
  presetMgr_.reset();
  jackSenseMgr_.reset();
  jsOsc_.reset();
  policyMgr_.reset();
  deviceConfig_.reset();
  jacks_.reset();
  eventLog_.reset();
  msMixer_.reset();
  registry_.reset();
  spdif_.reset();
  cp_.reset();
  waveOut_.reset();
  waveIn_.reset();
  osc_.reset();
  monitor_.reset();
  bassMgr_.reset();
  eq_.reset();
  codecs_.reset();
}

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
  const int placeholders = (reported == 0 ? 1 : 0) + (reported < 2 && dockSupport_ > 0 ? 1 : 0);
  if (dockSupport_ == 1 && reported == 2) dockPresent_ = 1;

  Ref<Codec> first = factory_->MakeCodec();
  if (!first) return;
  codecs_->Add(first.get());
  first->Init(0);
  for (int i = 1; i < reported + placeholders; ++i) {
    Ref<Codec> codec = factory_->MakeCodec();
    if (!codec) continue;
    codecs_->Add(codec.get());
    if (i == 1 && placeholders > 0) {
      codec->put_Disconnected(discUndocked);
      dockPresent_ = 0;
    }
    codec->Init(static_cast<int16_t>(i));
  }
}

void Application::CreatePresetMgr() {
  presetMgr_.reset();
  Ref<PresetMgr> manager = factory_->MakePresetMgr();
  if (!manager) {
    automation::SetErrorInfo("Error creating PresetMgr");
    return;
  }
  manager->Init("Presets\\Application", this);
  Ref<IPresetMgr> subordinate;
  if (bassMgr_ && automation::Succeeded(bassMgr_->get_PresetMgr(&subordinate)) && subordinate) {
    manager->AddSubordinatePresetMgr(subordinate.get(), "BassMgr");
  }
  subordinate.reset();
  if (eq_ && automation::Succeeded(eq_->get_PresetMgr(&subordinate)) && subordinate) {
    manager->AddSubordinatePresetMgr(subordinate.get(), "EQ");
  }
  presetMgr_ = std::move(manager);
}

void Application::LoadJackIdentities(RegistrySelect rs) {
  if (!jacks_) return;
  while (jacks_->size() > 0) jacks_->Remove(static_cast<int32_t>(jacks_->size() - 1));
  for (int i = 0; i < kJackKeys; ++i) {
    const std::string key = "JackSense2\\Jack" + std::to_string(i + 1);
    bool missing = false;
    const int32_t pinIndex = ReadSetting(rs, key, "PinIndex", &missing);
    if (missing) continue;
    Ref<IJack> jack = factory_->MakeJack();
    if (!jack || automation::Failed(jacks_->Add(jack.get()))) continue;
    int32_t parent = ReadSetting(rs, key, "ParentCodecIndex", &missing);
    if (missing) parent = 0;
    jack->Init(static_cast<int16_t>(i), static_cast<AC97FunctionCode>(pinIndex), static_cast<int16_t>(parent));
  }
}

// The wake-up silence needs the sound-playback back end; until it exists there is
// nothing to play through.
void Application::PlayWakeUpSilence() {}

void Application::Tick() {
  if (version_ != kBuildNumber || pollingPeriod_ == 0 || Current() != this) return;
  if (jsOsc_) jsOsc_->TimerCallback(pollingPeriod_);
  CheckDriver();
  if (jackSenseMgr_) jackSenseMgr_->TimerCallback(pollingPeriod_);
}

void Application::CheckDriver() {
  const bool answers = QueryDriverVersion() > 0;
  if (answers && !driverPresent_) {
    driverPresent_ = true;
    if (cp_) cp_->SendTerminated(kDriverRestarted);
  } else if (!answers && driverPresent_) {
    driverPresent_ = false;
    if (cp_) cp_->SendTerminated(kDriverTerminated);
  }
}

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

}  // namespace vexosrv
