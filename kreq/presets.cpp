/*
 * Presets opens its own driver channel and settings store at construction. Loads and saves go
 * through Send, which checks the name, builds the 524-byte record with the identifiers from this
 * object's last save and sends it. The list comes from do_Init, which reads the subkey names under
 * the presets key of the user's tree into a collection that do_GetUserPresets hands out until the
 * next Init. Deleting a preset removes one subkey's whole tree.
 */
#include "kreq/presets.h"

#include "automation/error_info.h"
#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"
#include "kreq/preset_record.h"
#include "kreq/system_status.h"
#include "settings/key_path.h"

namespace kreq {

using automation::Status;

namespace {

std::string PresetsPath() { return settings::JoinKeyPath(settings::Store::kProductKey, Presets::kPresetsKey); }

}  // namespace

Presets::Presets(std::shared_ptr<KreqContext> context)
    : context_(std::move(context)),
      driver_(context_->MakeDriver()),
      store_(std::make_unique<settings::Store>(context_->SettingsLocations())) {}

Presets::~Presets() = default;

Status Presets::Send(uint32_t code, const std::string& name, REGISTRY_LOCATION location) {
  std::string why;
  const std::optional<std::u16string> units = CheckPresetName(name, &why);
  if (!units) return automation::Error(automation::E_INVALIDARG, why);
  const PresetRecord record = BuildPresetRecord(idEffectMgr_, idEffect_, *units, static_cast<uint32_t>(location));
  // The answer buffer starts as a copy of the request; its contents are never read.
  PresetRecord answer = record;
  // The driver's answer is not the caller's business: a preset it cannot load or
  // keep is not reported.
  (void)driver_->SendRequest(code, record, answer, nullptr);
  return automation::S_OK;
}

Status Presets::do_LoadPreset(const std::string& bstrPresetName, REGISTRY_LOCATION eRegLocation) {
  return Send(driver::IOCTL_LOAD_PRESET, bstrPresetName, eRegLocation);
}

Status Presets::do_SaveUserPreset(const std::string& bstrPresetName, int32_t idEffectMgr, int32_t idEffect,
                                  REGISTRY_LOCATION eRegLocation) {
  std::string why;
  if (!CheckPresetName(bstrPresetName, &why)) return automation::Error(automation::E_INVALIDARG, why);
  // The identifiers are stored only after the name passes, and they are cut to 16 bits, so 0x10005
  // becomes 5.
  idEffectMgr_ = static_cast<uint16_t>(idEffectMgr);
  idEffect_ = static_cast<uint16_t>(idEffect);
  return Send(driver::IOCTL_SAVE_USER_PRESET, bstrPresetName, eRegLocation);
}

Status Presets::do_Init() {
  presets_.reset();
  // A new collection is made each time, so one handed out earlier keeps the old list.
  automation::Ref<UserPresets> presets = automation::MakeRef<UserPresets>();
  settings::SettingsTree& tree = store_->userTree();
  // A missing key (or tree) is an empty list.
  if (const std::optional<settings::KeyId> key = tree.FindKey(PresetsPath())) {
    // One preset per subkey name, in the order SubKeys gives.
    for (const settings::SubKey& sub : tree.SubKeys(*key)) {
      presets->push_back(automation::MakeRef<UserPreset>(sub.name));
    }
  }
  presets_ = presets;
  return automation::S_OK;
}

Status Presets::do_GetUserPresets(automation::Ref<IUserPresets>* presets) {
  *presets = presets_;
  return automation::S_OK;
}

Status Presets::do_DeletePreset(const std::string& bstrPresetName, REGISTRY_LOCATION eRegLocation) {
  // An empty name gets the bad-key code rather than the E_INVALIDARG the check would give.
  if (bstrPresetName.empty()) return kErrorBadKey;
  std::string why;
  if (!CheckPresetName(bstrPresetName, &why)) return automation::Error(automation::E_INVALIDARG, why);
  settings::SettingsTree& tree = store_->userTree();
  // A missing presets key answers the file-not-found code as a plain status.
  if (!tree.FindKey(PresetsPath())) return static_cast<int32_t>(kErrorFileNotFound);
  // The checked name is one level below the presets key, never anywhere else.
  switch (tree.DeleteTree(settings::JoinKeyPath(PresetsPath(), bstrPresetName))) {
    case settings::SettingsTree::Outcome::kDone: return automation::S_OK;
    case settings::SettingsTree::Outcome::kMissing: return static_cast<int32_t>(kErrorFileNotFound);
    default: return automation::Error(automation::E_FAIL, "the preset could not be deleted: " + tree.LastError());
  }
}

}  // namespace kreq
