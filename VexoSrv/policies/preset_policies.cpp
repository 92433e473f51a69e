/*
 * Two policies that load the owner's application presets from the speaker-configuration word.
 * PolicyDefaultBassMgmt matches the word against the fixed kTable and switches to the Bypass
 * preset as configuration mode is entered. PolicyConfigurator matches against a table it reads
 * from the machine settings once, in its constructor. Both read the word through ReadSpeakerConfig
 * on Init and on jack-config, jack-insert and dock triggers, and load every matching row in table
 * order. Their OnTrigger returns S_OK whatever the loads return.
 */
#include "VexoSrv/policies/preset_policies.h"

#include <algorithm>

#include "VexoSrv/policies/speaker_presets.h"

namespace vexosrv {

using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

constexpr const char* kBypassPreset = "Bypass";
constexpr const char* kTableKey = "Presets\\Application";

// Jack-config, jack-insert and dock make both policies choose again; each policy tests Init
// separately.
bool ChoosesOnJackEvents(ePolicyTriggers trigger) {
  return trigger == kPolicyTriggerJackConfig || trigger == kPolicyTriggerJackInsert || trigger == kPolicyTriggerDock;
}

}  // namespace

// Word bits per position p (front 0, surround 1, centre 2, LFE 3): 8 + 6p in
// use, 10 + 6p external, 11 + 6p headphone.
const std::array<PolicyDefaultBassMgmt::Row, 5> PolicyDefaultBassMgmt::kTable{{
    // Front neither external nor headphones, LFE not external.
    {0x10000C00u, 0x0u, "Default"},
    // Headphones in front.
    {0x900u, 0x900u, kBypassPreset},
    // LFE in use on an external jack, front not headphones.
    {0x14000800u, 0x14000000u, "ExtSub"},
    // Front in use on an external jack, not headphones.
    {0xD00u, 0x500u, "ExtSpkr"},
    // Both of the last two.
    {0x14000D00u, 0x14000500u, "ExtAll"},
}};

Status PolicyDefaultBassMgmt::OnTrigger(const PolicyTrigger& call) {
  switch (call.trigger) {
    // Init always enables and loads Bypass first, so Bypass stays in force when the word cannot be
    // read or no row matches.
    case kPolicyTriggerInit:
      enabled_ = true;
      (void)LoadBypass();
      (void)ChooseByConfiguration();
      break;
    case kPolicyTriggerConfigurationMode: {
      // A first of 0 leaves configuration mode and enables; any other value disables and falls
      // back to Bypass.
      const bool enable = call.first == 0;
      // An unchanged state reloads nothing, so repeated mode triggers do not reapply presets.
      if (enable == enabled_) break;
      enabled_ = enable;
      (void)(enabled_ ? ChooseByConfiguration() : LoadBypass());
      break;
    }
    default:
      // While disabled, jack events are ignored, so Bypass is kept until configuration mode ends.
      if (enabled_ && ChoosesOnJackEvents(call.trigger)) (void)ChooseByConfiguration();
      break;
  }
  return S_OK;
}

Status PolicyDefaultBassMgmt::LoadBypass() {
  const Ref<IPresetMgr> presets = OwnerPresets(context());
  return LoadOwnerPreset(presets.get(), kBypassPreset);
}

Status PolicyDefaultBassMgmt::ChooseByConfiguration() {
  if (context() == nullptr) return automation::E_UNEXPECTED;
  context()->Trace(kTraceEntry, "CheckDeviceConfig\n");
  uint32_t word = 0;
  Status last = ReadSpeakerConfig(context(), &word);
  if (automation::Failed(last)) return last;
  context()->Trace(kTracePolicy, "SpkrCfg = %x", static_cast<int32_t>(word));
  const Ref<IPresetMgr> presets = OwnerPresets(context());
  // With no matching row the result is the read status; otherwise it is the status of the final
  // load, E_UNEXPECTED when there is no preset manager. Example: word 0x14000500 (front and LFE
  // external) fails Default and headphones, then loads ExtSub, ExtSpkr and ExtAll in that order
  // and returns ExtAll's status; no mask covers the low byte.
  for (const Row& row : kTable) {
    if (SpeakerConfigMatches(word, row.mask, row.value)) last = LoadOwnerPreset(presets.get(), row.preset);
  }
  context()->Trace(kTraceExit, "CheckDeviceConfig return\n");
  return last;
}

PolicyConfigurator::PolicyConfigurator(std::shared_ptr<PolicyContext> context)
    : Policy(kPolicyConfigurator, std::move(context)) {
  ReadTable();
}

void PolicyConfigurator::ReadTable() {
  PolicyContext* settings = context();
  if (settings == nullptr) return;
  bool missing = false;
  // A missing count reads no rows; a stored count is clamped to 0..kMaxRows, so 20 reads 16 rows
  // and -3 reads none.
  const int32_t stored = settings->ReadSetting(kRegHKLM, kTableKey, "NumPresets", &missing);
  // The table has room for kMaxRows; rows beyond it are not read at all.
  count_ = missing ? 0 : static_cast<size_t>(std::clamp(stored, 0, kMaxRows));
  for (size_t i = 0; i < count_; ++i) {
    // Settings names count from 1: row 0 reads Preset1, Preset1Mask and Preset1Value.
    const std::string prefix = "Preset" + std::to_string(i + 1);
    Row& row = rows_[i];
    std::string name;
    // A name that cannot be read leaves preset empty; such a row still matches but loads nothing.
    if (settings->ReadSettingText(kRegHKLM, kTableKey, prefix, kMaxNameBytes, &name)) row.preset = std::move(name);
    const int32_t mask = settings->ReadSetting(kRegHKLM, kTableKey, prefix + "Mask", &missing);
    // A missing mask or value becomes all ones; a row with both missing matches only the all-ones
    // word.
    row.mask = static_cast<uint32_t>(missing ? -1 : mask);
    const int32_t value = settings->ReadSetting(kRegHKLM, kTableKey, prefix + "Value", &missing);
    row.value = static_cast<uint32_t>(missing ? -1 : value);
  }
}

Status PolicyConfigurator::OnTrigger(const PolicyTrigger& call) {
  // Other triggers are ignored, and failures inside CheckDeviceConfig never reach the manager.
  if (call.trigger == kPolicyTriggerInit || ChoosesOnJackEvents(call.trigger)) CheckDeviceConfig();
  return S_OK;
}

void PolicyConfigurator::CheckDeviceConfig() {
  if (context() == nullptr) return;
  context()->Trace(kTraceEntry, "CPolicyConfigurator::CheckDeviceConfig\n");
  uint32_t word = 0;
  if (automation::Failed(ReadSpeakerConfig(context(), &word))) return;
  context()->Trace(kTracePolicy, "SpkrCfg = %x", static_cast<int32_t>(word));
  const Ref<IPresetMgr> presets = OwnerPresets(context());
  // Without a preset manager no row is tried at all.
  if (!presets) return;
  for (size_t i = 0; i < count_; ++i) {
    const Row& row = rows_[i];
    if (!SpeakerConfigMatches(word, row.mask, row.value)) continue;
    // The traced index counts from 0, one below the number in the row's settings names.
    context()->Trace(kTracePolicy, "Found match: %d", static_cast<int32_t>(i));
    if (row.preset) (void)presets->LoadPreset(*row.preset);
  }
  context()->Trace(kTraceExit, "CPolicyConfigurator::CheckDeviceConfig return\n");
}

}  // namespace vexosrv
