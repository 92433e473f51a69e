#include "VexoSrv/controls/preset_mgr.h"

#include <unordered_set>

#include "automation/error_info.h"

namespace vexosrv {

automation::Status PresetMgr::do_AddSubordinatePresetMgr(IPresetMgr* manager, const std::string& bstrName) {
  if (manager == nullptr) return automation::E_POINTER;
  if (bstrName.size() > kMaxSubordinateName) {
    return automation::Error(automation::E_INVALIDARG, "A subordinate's name is at most " +
                                                            std::to_string(kMaxSubordinateName) + " bytes");
  }
  if (subordinates_.size() >= kMaxSubordinates) {
    return automation::Error(automation::E_INVALIDARG, "A preset manager holds at most " +
                                                            std::to_string(kMaxSubordinates) + " subordinates");
  }
  if (Below(manager)) {
    return automation::Error(automation::E_INVALIDARG, "A preset manager cannot be its own subordinate");
  }
  subordinates_.emplace_back(bstrName, automation::Ref<IPresetMgr>(manager));
  return automation::S_OK;
}

bool PresetMgr::Below(IPresetMgr* manager) const {
  // Walked with a list rather than recursion: a chain of managers may be long.
  std::vector<const IPresetMgr*> pending{manager};
  std::unordered_set<const IPresetMgr*> seen;
  while (!pending.empty()) {
    const IPresetMgr* next = pending.back();
    pending.pop_back();
    if (next == this) return true;
    if (!seen.insert(next).second) continue;
    if (const auto* known = dynamic_cast<const PresetMgr*>(next)) {
      for (const auto& [name, sub] : known->subordinates_) pending.push_back(sub.get());
    }
  }
  return false;
}

}  // namespace vexosrv
