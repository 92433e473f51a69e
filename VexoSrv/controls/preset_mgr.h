#pragma once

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
class PresetMgr final : public automation::Object<IPresetMgrDefaults> {
 public:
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
  automation::Status do_AddSubordinatePresetMgr(IPresetMgr* manager, const std::string& bstrName) override {
    if (manager == nullptr) return automation::E_POINTER;
    subordinates_.emplace_back(bstrName, automation::Ref<IPresetMgr>(manager));
    return automation::S_OK;
  }

 private:
  std::string key_;
  automation::IDispatch* owner_ = nullptr;
  std::vector<std::pair<std::string, automation::Ref<IPresetMgr>>> subordinates_;
};

}  // namespace vexosrv
