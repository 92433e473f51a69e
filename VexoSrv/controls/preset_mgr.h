#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "VexoSrv/VexoSrv_defaults.h"
#include "automation/dispatch_object.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

// A preset manager: a settings key of its own plus named subordinate managers.
// Its loading and saving members answer E_NOTIMPL.
//
// Any client may add subordinates, so the list is bounded: a subordinate's name is a
// settings name (a value or subkey of a preset), at most kMaxSubordinateName bytes;
// a manager holds at most kMaxSubordinates (the server's own trees hold ten); and a
// manager is never put below itself, directly or through others, since the
// references would make a ring that is never freed.
class PresetMgr final : public automation::Object<IPresetMgrDefaults> {
 public:
  static constexpr size_t kMaxSubordinates = 64;
  static constexpr size_t kMaxSubordinateName = 255;

  // `owner` is not held: the owner holds its preset manager.
  void Init(std::string key, automation::IDispatch* owner) {
    key_ = std::move(key);
    owner_ = owner;
  }

  const std::string& key() const { return key_; }
  automation::IDispatch* owner() const { return owner_; }
  const std::vector<std::pair<std::string, automation::Ref<IPresetMgr>>>& subordinates() const {
    return subordinates_;
  }

 protected:
  automation::Status do_AddSubordinatePresetMgr(IPresetMgr* manager, const std::string& bstrName) override;

 private:
  // True when `manager` is this one or holds it among its subordinates at any depth.
  bool Below(IPresetMgr* manager) const;

  std::string key_;
  automation::IDispatch* owner_ = nullptr;
  std::vector<std::pair<std::string, automation::Ref<IPresetMgr>>> subordinates_;
};

}  // namespace vexosrv
