/*
 * Implements the preset manager. LoadPreset opens the subkey named after the preset under key_,
 * looking in the user's settings and then the machine's, and applies it through LoadPresetFromKey.
 * That call first sets the owner's persisted properties through the get_ and put_ members in the
 * owner's dispatch table, then applies subordinates from newest to oldest, each through a preset
 * name stored as text or through an embedded subkey. The bagKey_ mark is held by Applying for the
 * length of one load and refuses a nested load on the same manager. Below stops a manager from
 * being added beneath itself. SavePreset only records the name, and SavePresetToKey does nothing.
 */
#include "VexoSrv/controls/preset_mgr.h"

#include <unordered_set>
#include <vector>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/controls/preset_properties.h"
#include "automation/error_info.h"
#include "automation/variant.h"
#include "settings/store.h"

namespace vexosrv {

using automation::Status;

namespace {

// Clears the manager's "applying" mark however the load ends.
class Applying {
 public:
  // Sets the mark on construction; the destructor clears it on every return path, including early
  // failures.
  Applying(std::optional<int32_t>& bag, int32_t key) : bag_(bag) { bag_ = key; }
  ~Applying() { bag_.reset(); }
  Applying(const Applying&) = delete;
  Applying& operator=(const Applying&) = delete;

 private:
  std::optional<int32_t>& bag_;
};

}  // namespace

// Leaves context_ and any running load's mark as they are.
void PresetMgr::Init(std::string key, automation::IDispatch* owner) {
  subordinates_.clear();
  key_ = std::move(key);
  current_.clear();
  owner_ = owner;
}

Status PresetMgr::do_LoadPreset(const std::string& bstrPresetName) {
  // The length is checked in bytes before current_ changes.
  if (bstrPresetName.size() > kMaxPresetName) {
    return automation::Error(automation::E_INVALIDARG,
                             "A preset's name is at most " + std::to_string(kMaxPresetName) + " bytes");
  }
  // The name becomes current before the key is opened, so it stays current even when no such
  // preset is found.
  current_ = bstrPresetName;
  settings::Store* store = context_ ? context_->SettingsStore() : nullptr;
  if (store == nullptr) return automation::Error(automation::E_UNEXPECTED, "The preset manager has no settings");
  const auto key = store->OpenKey(key_ + "\\" + bstrPresetName, kRegUserThenHKLM, true);
  if (!key) return automation::E_FAIL;
  // The preset's own parts report for themselves; a preset that was found has been loaded.
  (void)LoadPresetFromKey(*key);
  // The key is closed whatever the load returned.
  store->CloseKey(*key);
  return automation::S_OK;
}

Status PresetMgr::do_SavePreset(const std::string& bstrPresetName) {
  if (bstrPresetName.size() > kMaxPresetName) {
    return automation::Error(automation::E_INVALIDARG,
                             "A preset's name is at most " + std::to_string(kMaxPresetName) + " bytes");
  }
  // Presets are installed with the product; the server only remembers the name.
  current_ = bstrPresetName;
  return automation::S_OK;
}

// Nothing is written; presets are only read.
Status PresetMgr::do_SavePresetToKey(int32_t) { return automation::S_OK; }

Status PresetMgr::do_LoadPresetFromKey(int32_t hKey) {
  settings::Store* store = context_ ? context_->SettingsStore() : nullptr;
  if (store == nullptr) return automation::Error(automation::E_UNEXPECTED, "The preset manager has no settings");
  // The handle is checked before the mark is set, so a bad handle never blocks a later load.
  if (!store->IsOpenKey(hKey)) return automation::Error(automation::E_INVALIDARG, "Not an open settings key");
  // A load that reaches this manager again, through an owner's put or a chain of subordinates,
  // stops here with E_UNEXPECTED instead of recursing.
  if (bagKey_) {
    return automation::Error(automation::E_UNEXPECTED, "The preset manager is already applying a preset");
  }
  const Applying applying(bagKey_, hKey);
  // Owner properties come first; a failure stops the load before any subordinate is applied.
  const Status owned = ApplyOwnerProperties(*store, hKey);
  if (automation::Failed(owned)) return owned;
  return ApplySubordinates(*store, hKey);
}

Status PresetMgr::ApplyOwnerProperties(settings::Store& store, int32_t key) {
  // A manager with no owner, whether never set or detached, still applies its subordinates.
  if (owner_ == nullptr) return automation::S_OK;
  const auto properties = PresetPropertiesOf(owner_->InterfaceName());
  if (properties.empty()) return automation::S_OK;
  const automation::DispatchTable* table = FindDispatchTable(owner_->InterfaceName());
  // E_FAIL only when the interface has persisted properties but no dispatch table.
  if (table == nullptr) return automation::E_FAIL;
  for (const PresetProperty& property : properties) {
    const std::string name(property.member);
    const automation::DispatchMember* get = table->Find("get_" + name);
    const automation::DispatchMember* put = table->Find("put_" + name);
    // Both members must exist, and the get must have an argument whose type gives the stored form.
    // Properties set before a failure keep their new values.
    if (get == nullptr || put == nullptr || get->args.empty()) return automation::E_FAIL;
    // The owner's current value comes first: its member may have work to do
    // (the bass manager takes the driver's block), and its type says how the
    // stored value reads.
    std::vector<automation::Variant> current;
    // The value read is not used afterwards; the call is made for its side effects.
    if (automation::Failed(get->invoke(owner_, {}, current))) return automation::E_FAIL;
    const automation::TypeCode type = get->args.back().type;
    // For example, a Double property "Bandwidth" is read from the value "BandWidthx1000".
    const auto valueName = StoredValueName(property, type);
    if (!valueName) continue;  // a type no preset can hold
    const auto stored = store.QueryValue(key, *valueName);
    if (!stored) continue;  // not in this preset: the property keeps its value
    const auto argument = PresetArgument(*stored, type, kMaxTextBytes);
    if (!argument) continue;  // not in the property's form
    std::vector<automation::Variant> none;
    // The put receives a single argument: the converted variant.
    if (automation::Failed(put->invoke(owner_, std::span(&*argument, 1), none))) return automation::E_FAIL;
  }
  return automation::S_OK;
}

Status PresetMgr::ApplySubordinates(settings::Store& store, int32_t key) {
  // Stays S_OK when no subordinate finds a value or subkey of its name in the key.
  Status last = automation::S_OK;
  // Copied: a subordinate's load may reach a client's member that changes the list.
  const auto subordinates = subordinates_;
  for (auto it = subordinates.rbegin(); it != subordinates.rend(); ++it) {
    const auto& [name, manager] = *it;
    // A text value takes precedence over a subkey of the same name; the name is read up to its
    // first terminator.
    if (const auto named = store.QueryValue(key, name); named && named->IsText()) {
      // Each applied subordinate overwrites the status, so an earlier failure is hidden by a later
      // success.
      last = manager->LoadPreset(named->TextUpToNul());
    } else if (const auto embedded = store.OpenSubKey(key, name)) {
      last = manager->LoadPresetFromKey(*embedded);
      store.CloseKey(*embedded);
    }
  }
  return last;
}

Status PresetMgr::do_AddSubordinatePresetMgr(IPresetMgr* manager, const std::string& bstrName) {
  // A null manager gives E_POINTER before any other check.
  if (manager == nullptr) return automation::E_POINTER;
  if (bstrName.size() > kMaxSubordinateName) {
    return automation::Error(automation::E_INVALIDARG, "A subordinate's name is at most " +
                                                            std::to_string(kMaxSubordinateName) + " bytes");
  }
  if (subordinates_.size() >= kMaxSubordinates) {
    return automation::Error(automation::E_INVALIDARG, "A preset manager holds at most " +
                                                            std::to_string(kMaxSubordinates) + " subordinates");
  }
  // For example, if A already holds B and B is asked to add A, the walk from A finds B, which is
  // this manager, so the add is refused.
  if (Below(manager)) {
    return automation::Error(automation::E_INVALIDARG, "A preset manager cannot be its own subordinate");
  }
  // Names are not checked for duplicates; two entries with the same name both read the same value
  // or subkey.
  subordinates_.emplace_back(bstrName, automation::Ref<IPresetMgr>(manager));
  return automation::S_OK;
}

Status GetOwnersPresetMgr(ControlsContext& context, const char* traceClass, PresetMgr* manager,
                          automation::Ref<IPresetMgr>* value) {
  // The member string ends in a newline; the exit line gets the same text with "Exiting " in
  // front.
  const std::string member = std::string(traceClass) + "::get_PresetMgr\n";
  context.Trace(kTraceEntry, member.c_str());
  *value = automation::Ref<IPresetMgr>(manager);
  context.Trace(kTraceExit, ("Exiting " + member).c_str());
  return automation::S_OK;
}

bool PresetMgr::Below(IPresetMgr* manager) const {
  // Walked with a list rather than recursion: a chain of managers may be long.
  std::vector<const IPresetMgr*> pending{manager};
  // Each manager is walked only once, so managers reachable through two paths are not visited
  // again.
  std::unordered_set<const IPresetMgr*> seen;
  while (!pending.empty()) {
    const IPresetMgr* next = pending.back();
    pending.pop_back();
    if (next == this) return true;
    if (!seen.insert(next).second) continue;
    // Only managers of this class expose their subordinates; any other IPresetMgr ends its branch
    // of the walk.
    if (const auto* known = dynamic_cast<const PresetMgr*>(next)) {
      for (const auto& [name, sub] : known->subordinates_) pending.push_back(sub.get());
    }
  }
  return false;
}

}  // namespace vexosrv
