// The Application's persisted settings, the settings accessors every object uses,
// and the speaker configuration the server keeps itself.
//
// A load or save that meets a settings file it cannot use (corrupt, read-only,
// locked by another program) fails with STG_E_UNKNOWN and the store's reason.
// A save is one transaction: the file keeps all the old values or takes all the
// new ones, and the values stay in memory, so the caller's retry saves them once
// the file can be written again.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "VexoSrv/core/application.h"
#include "VexoSrv/sensing/jack.h"
#include "automation/error_info.h"
#include "automation/status.h"
#include "settings/value.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::Ref;
using automation::S_OK;
using automation::STG_E_UNKNOWN;
using automation::Status;

namespace {

constexpr const char* kJackSense = "JackSense2";

// The speaker configuration, packed as the platform stores it: code in the low
// bits, the stereo geometry in bits 16..23. Kept in the user tree outside
// "JackSense2" so restoring the jack-sense defaults leaves it alone.
constexpr const char* kPlatformKey = "Platform";
constexpr const char* kSpeakerConfigValue = "SpeakerConfig";
enum PlatformSpeakerCode : uint32_t {
  kDirectOut = 0,
  kHeadphone = 1,
  kMono = 2,
  kQuad = 3,
  kStereo = 4,
  kSurround = 5,
  kFivePointOne = 6,
};
constexpr uint32_t kGeometryNarrow = 10;
constexpr uint32_t kGeometryWide = 20;
constexpr uint32_t Pack(uint32_t code, uint32_t geometry = 0) { return code | (geometry << 16); }
constexpr uint32_t kDefaultSpeakerConfig = Pack(kStereo, kGeometryWide);

}  // namespace

int32_t Application::ReadSetting(RegistrySelect rs, std::string_view key, std::string_view name, bool* missing) {
  int32_t value = -1;
  BrvRegistry* registry = brvRegistry();
  const bool found = registry != nullptr &&
                     registry->store().GetValue(rs, key, name, settings::kTypeNumber, &value, 4) == settings::Store::kSuccess;
  if (missing != nullptr) *missing = !found;
  return found ? value : -1;
}

int32_t Application::WriteSetting(RegistrySelect rs, std::string_view key, std::string_view name, int32_t value,
                                  int32_t size) {
  BrvRegistry* registry = brvRegistry();
  if (registry == nullptr) return settings::Store::kFailure;
  const int32_t type = size == 4 ? settings::kTypeNumber : settings::kTypeBytes;
  return registry->store().SetValue(rs, key, name, type, value, size);
}

Status Application::do_LoadSettingsFromRegistry(RegistrySelect rs) {
  const uint64_t failuresBefore = store_->ErrorCount();
  auto read = [&](const std::string& name, auto apply) {
    bool missing = false;
    const int32_t value = ReadSetting(rs, kJackSense, name, &missing);
    if (!missing) apply(value);
  };
  read("Mode", [&](int32_t v) { jackSenseMode_ = v; });
  read("NumSpkrSetups", [&](int32_t v) { numSpkrSetups_ = std::min(v, kMaxSpkrSetups); });
  for (int n = 1; n <= kMaxSpkrSetups; ++n) {
    if (numSpkrSetups_ >= n) read("SpkrSetup" + std::to_string(n), [&](int32_t v) { spkrSetupIds_[n - 1] = v; });
  }
  read("AlternateDeviceEnable", [&](int32_t v) { alternateDeviceEnable_ = static_cast<JackSenseBitmaps>(v); });
  read("AlternateDeviceSelected", [&](int32_t v) { alternateDeviceSelected_ = static_cast<JackSenseBitmaps>(v); });
  // Every stored value goes through its put, which clamps or refuses it; a refused
  // value leaves the one in place and the load goes on.
  read("PollingPeriod", [&](int32_t v) { (void)put_PollingPeriod(v); });
  read("PollingPeriodDuringSense", [&](int32_t v) { (void)put_PollingPeriodDuringSense(v); });
  read("DigitalModel", [&](int32_t v) { digitalModel_ = v != 0; });
  read("DisableAnalogMixer", [&](int32_t v) { digitalModel_ = v != 0; });
  if (auto* jsOsc = child<IJSOsc>(Child::kJSOsc)) {
    read("JSOscFreq", [&](int32_t v) { (void)jsOsc->put_Frequency(v); });
    read("JSOscGainLinearx1000", [&](int32_t v) { (void)jsOsc->put_GainLinear(v); });
    read("JSOscDelay", [&](int32_t v) { (void)jsOsc->put_StartUpDelay(v); });
  }
  read("JacksNotConfigurable", [&](int32_t v) { jacksNotConfigurable_ = v != 0; });
  LoadJackSettings(rs);
  if (PolicyMgr* policies = policyMgr()) {
    (void)policies->LoadSettingsFromRegistry();
    TriggerJackConfigPolicies();
  }
  read("ExternalCenterLfeSwap", [&](int32_t v) {
    if (v != -1) (void)put_bExternalCenterLfeSwap(v);
  });
  // What could be read is in place; the caller still learns that a tree failed.
  if (store_->ErrorCount() != failuresBefore) {
    return automation::Error(STG_E_UNKNOWN, "Not all settings could be read: " + store_->LastError());
  }
  return S_OK;
}

Status Application::do_SaveSettingsToRegistry(RegistrySelect rs) {
  int32_t present = 0;
  (void)get_DriverPresent(&present);  // it always answers; `present` says it all
  if (present != 1) return S_OK;
  std::vector<settings::Store::Write> writes;
  auto write = [&](const std::string& name, int32_t value) {
    writes.push_back({kJackSense, name, settings::Value::Number(value)});
  };
  int32_t value = 0;
  if (automation::Succeeded(get_bExternalCenterLfeSwap(&value))) write("ExternalCenterLfeSwap", value);
  write("Mode", jackSenseMode_);
  write("PollingPeriod", pollingPeriod_);
  write("PollingPeriodDuringSense", pollingPeriodDuringSense_);
  write("DisableAnalogMixer", digitalModel_ ? 1 : 0);
  if (auto* jsOsc = child<IJSOsc>(Child::kJSOsc); jsOsc != nullptr && automation::Succeeded(jsOsc->get_Frequency(&value))) {
    write("JSOscFreq", value);
  }
  write("DockSupport", dockSupport_);
  write("JacksNotConfigurable", jacksNotConfigurable_ ? 1 : 0);
  write("NumSpkrSetups", numSpkrSetups_);
  for (int n = 1; n <= std::min(numSpkrSetups_, kMaxSpkrSetups); ++n) {
    write("SpkrSetup" + std::to_string(n), spkrSetupIds_[n - 1]);
  }
  write("AlternateDeviceEnable", alternateDeviceEnable_);
  write("AlternateDeviceSelected", alternateDeviceSelected_);
  std::vector<settings::Store::Write> userWrites;
  SaveJackSettings(writes, userWrites);
  // The jacks' configurations belong to the user's tree whichever tree the rest goes to.
  if (rs == kRegUser) {
    writes.insert(writes.end(), userWrites.begin(), userWrites.end());
    userWrites.clear();
  }
  // One transaction per tree: a tree keeps all its old values or takes all the new ones.
  size_t written = 0;
  for (const auto& [tree, batch] : {std::pair{static_cast<int32_t>(rs), &writes},
                                    std::pair{static_cast<int32_t>(kRegUser), &userWrites}}) {
    if (batch->empty()) continue;
    if (store_->SetValues(tree, *batch) != settings::Store::kSuccess) {
      const size_t failed = writes.size() + userWrites.size() - written;
      Log(env_.log, LogLevel::kError,
          "settings saved: " + std::to_string(written) + " value(s) written, " + std::to_string(failed) +
              " value(s) could not be written: " + store_->LastError());
      return automation::Error(STG_E_UNKNOWN, "The settings were not saved: " + store_->LastError());
    }
    written += batch->size();
  }
  Log(env_.log, LogLevel::kInfo, "settings saved: " + std::to_string(written) + " value(s) written");
  return S_OK;
}

// The per-jack values belong to the jacks, which load them from and save them to
// the key of their own number: on a board whose jack keys have gaps (Jack1,
// Jack2, Jack5) the third jack keeps using Jack5, never Jack3.
void Application::LoadJackSettings(RegistrySelect rs) {
  Jacks* all = jacks();
  if (all == nullptr) return;
  for (const Ref<IJack>& item : *all) {
    if (auto* jack = dynamic_cast<Jack*>(item.get())) jack->LoadSettings(rs);
  }
}

void Application::SaveJackSettings(std::vector<settings::Store::Write>& writes,
                                   std::vector<settings::Store::Write>& userWrites) {
  Jacks* all = jacks();
  if (all == nullptr) return;
  std::array<bool, kJackKeys> saved{};
  for (const Ref<IJack>& item : *all) {
    auto* jack = dynamic_cast<Jack*>(item.get());
    if (jack == nullptr) continue;
    const int number = jack->index();
    // A jack a client numbered outside the keys, or with the number of a jack
    // saved before it, would write over another jack's values: it is skipped.
    if (number < 0 || number >= kJackKeys || saved[static_cast<size_t>(number)]) {
      Log(env_.log, LogLevel::kWarning,
          "settings: a jack numbered " + std::to_string(number) +
              " was not saved: its number is outside 0.." + std::to_string(kJackKeys - 1) +
              " or already taken by another jack");
      continue;
    }
    saved[static_cast<size_t>(number)] = true;
    const std::string key = jack->SettingsKey();
    for (JackSettingWrite& w : jack->SettingsToSave()) {
      (w.userTree ? userWrites : writes).push_back({key, std::move(w.name), settings::Value::Number(w.value)});
    }
  }
}

void Application::TriggerJackConfigPolicies() {
  Jacks* all = jacks();
  PolicyMgr* policies = policyMgr();
  if (all == nullptr || policies == nullptr) return;
  for (size_t position = 0; position < all->size(); ++position) {
    const Ref<IJack>& jack = all->at(position);
    Disconnects disconnected = discNormal;
    Ref<IPin> pin;
    JackSense configuration = jsNone;
    if (!jack || automation::Failed(jack->get_Disconnected(&disconnected)) || disconnected != discNormal ||
        automation::Failed(jack->get_Pin(&pin)) || !pin || automation::Failed(jack->get_Configuration(&configuration))) {
      continue;
    }
    // Each policy acts on its own; one that fails leaves the others to act.
    (void)policies->Trigger(kPolicyTriggerJackConfig, static_cast<int32_t>(position), configuration);
  }
}

Status Application::do_RestoreDefaults() {
  bool failed = true;
  if (BrvRegistry* registry = brvRegistry()) {
    const std::string key = std::string(settings::Store::kProductKey) + "\\" + kJackSense;
    failed = registry->store().userTree().DeleteTree(key) == settings::SettingsTree::Outcome::kFailed;
  }
  (void)LoadSettingsFromRegistry(kRegHKLM);  // a value that does not fit is skipped
  return failed ? automation::STG_E_UNKNOWN : S_OK;
}

Status Application::do_RestoreUserSettings() {
  // Each part restores what it can; clients hear of it either way.
  if (auto* spdif = child<ISPDIF>(Child::kSPDIF)) (void)spdif->RestoreUserSettings();
  if (auto* eq = child<IEQ>(Child::kEQ)) (void)eq->LoadSettingsFromRegistry(kRegUserThenDriver);
  if (VexoSrvCP* cp = connectionPoint()) (void)cp->SendSettingsChanged(0);
  return S_OK;
}

// --- speaker configuration ---

void Application::LoadPlatformSpeakerConfig() {
  int32_t stored = -1;
  platformSpeakerConfig_ =
      store_->GetValue(kRegUser, kPlatformKey, kSpeakerConfigValue, settings::kTypeNumber, &stored, 4) ==
              settings::Store::kSuccess
          ? static_cast<uint32_t>(stored)
          : kDefaultSpeakerConfig;
}

bool Application::SavePlatformSpeakerConfig() {
  return store_->SetValue(kRegUser, kPlatformKey, kSpeakerConfigValue, settings::kTypeNumber,
                          static_cast<int32_t>(platformSpeakerConfig_), 4) == settings::Store::kSuccess;
}

Status Application::do_get_SpeakerConfig(int32_t* value) {
  const uint32_t code = platformSpeakerConfig_ & 0xFFFF;
  const uint32_t geometry = (platformSpeakerConfig_ >> 16) & 0xFF;
  switch (code) {
    case kDirectOut: *value = kSpkrCfgNone; break;
    case kHeadphone: *value = kSpkrCfgHeadphones; break;
    case kMono: *value = kSpkrCfgMono; break;
    case kQuad: *value = kSpkrCfgQuad; break;
    case kStereo: *value = geometry < kGeometryWide ? kSpkrCfgStereoNarrow : kSpkrCfgStereoWide; break;
    case kSurround: *value = kSpkrCfgSurround; break;
    case kFivePointOne: *value = kSpkrCfg5Point1; break;
    default: *value = -1; break;
  }
  return S_OK;
}

Status Application::do_put_SpeakerConfig(int32_t value) {
  uint32_t packed = 0;
  switch (value) {
    case kSpkrCfgNone: packed = Pack(kDirectOut); break;
    case kSpkrCfgMono: packed = Pack(kMono); break;
    case kSpkrCfgHeadphones: packed = Pack(kHeadphone); break;
    case kSpkrCfgStereoNarrow: packed = Pack(kStereo, kGeometryNarrow); break;
    case kSpkrCfgStereoWide: packed = Pack(kStereo, kGeometryWide); break;
    case kSpkrCfgQuad: packed = Pack(kQuad); break;
    case kSpkrCfgSurround: packed = Pack(kSurround); break;
    case kSpkrCfg5Point1: packed = Pack(kFivePointOne); break;
    default: return E_INVALIDARG;
  }
  const uint32_t previous = platformSpeakerConfig_;
  platformSpeakerConfig_ = packed;
  if (!SavePlatformSpeakerConfig()) {
    // The server's value stays what the file holds: a put the file did not take
    // changes nothing, and the caller may try it again.
    platformSpeakerConfig_ = previous;
    return automation::Error(STG_E_UNKNOWN, "The speaker configuration was not saved: " + store_->LastError());
  }
  // A code that no setup uses simply leaves the jacks as they are.
  (void)RetaskJacksForSpeakerConfig(static_cast<eSpkrConfigs>(value));
  return S_OK;
}

}  // namespace vexosrv
