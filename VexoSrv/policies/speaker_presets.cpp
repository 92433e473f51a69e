/*
 * Helpers the policies share to reach their owner: the speaker-configuration word through the
 * owner's DeviceConfig, the owner's preset manager, and loading a preset by name.
 */
#include "VexoSrv/policies/speaker_presets.h"

#include "automation/error_info.h"

namespace vexosrv {

using automation::Ref;
using automation::Status;

Status ReadSpeakerConfig(PolicyContext* context, uint32_t* word) {
  if (context == nullptr) return automation::Error(automation::E_UNEXPECTED, "The policy has no owner.");
  Ref<IDeviceConfig> config;
  if (const Status s = context->OwnerDeviceConfig(&config); automation::Failed(s)) return s;
  // A fetch that succeeds but yields no object is reported as E_FAIL with error text.
  if (!config) return automation::Error(automation::E_FAIL, "There is no device configuration.");
  return config->get_SpeakerConfig(word);
}

Ref<IPresetMgr> OwnerPresets(PolicyContext* context) {
  Ref<IPresetMgr> presets;
  // The failing status is dropped; callers see only null.
  if (context == nullptr || automation::Failed(context->OwnerPresetMgr(&presets))) return nullptr;
  return presets;
}

Status LoadOwnerPreset(IPresetMgr* presets, const std::string& name) {
  if (presets == nullptr) return automation::E_UNEXPECTED;
  return presets->LoadPreset(name);
}

}  // namespace vexosrv
