#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VexoSrv/VexoSrv_defaults.h"
#include "VexoSrv/controls/controls_context.h"
#include "automation/dispatch_object.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

// A preset manager: the settings key its owner's named presets live under, the
// owner whose properties a preset sets, and named subordinate managers whose
// presets a preset of this one may name or embed.
//
// A preset is a settings key with one value per persisted property of the owner
// (read and set through the owner's own members, so every side effect happens)
// and, per subordinate name N, a text value N naming a preset of that
// subordinate or a subkey N holding one. A property whose value the preset lacks
// keeps its current value.
//
// Any client may add subordinates, so the list is bounded: a subordinate's name is a
// settings name (a value or subkey of a preset), at most kMaxSubordinateName bytes;
// a manager holds at most kMaxSubordinates (the server's own trees hold ten); and a
// manager is never put below itself, directly or through others, since the
// references would make a ring that is never freed and a load that never ends.
// A manager already applying a preset refuses to start another from within it,
// so no arrangement of managers can load for ever.
class PresetMgr final : public automation::Object<IPresetMgrDefaults> {
 public:
  static constexpr size_t kMaxSubordinates = 64;
  static constexpr size_t kMaxSubordinateName = 255;
  // A preset's name is one settings key name.
  static constexpr size_t kMaxPresetName = 255;
  // A text property's stored value, terminator included.
  static constexpr size_t kMaxTextBytes = 260;

  // Without a context nothing can be loaded (E_UNEXPECTED).
  PresetMgr() = default;
  explicit PresetMgr(std::shared_ptr<ControlsContext> context) : context_(std::move(context)) {}

  // Starts afresh: no subordinates, no current preset. `owner` is not held: the
  // owner holds its preset manager and lets go of it with DetachOwner.
  void Init(std::string key, automation::IDispatch* owner);
  void DetachOwner() { owner_ = nullptr; }

  const std::string& key() const { return key_; }
  automation::IDispatch* owner() const { return owner_; }
  const std::string& currentPresetName() const { return current_; }
  // In the order they were added; a load walks them newest first.
  const std::vector<std::pair<std::string, automation::Ref<IPresetMgr>>>& subordinates() const {
    return subordinates_;
  }

 protected:
  automation::Status do_LoadPreset(const std::string& bstrPresetName) override;
  automation::Status do_SavePreset(const std::string& bstrPresetName) override;
  automation::Status do_LoadPresetFromKey(int32_t hKey) override;
  automation::Status do_SavePresetToKey(int32_t hKey) override;
  automation::Status do_AddSubordinatePresetMgr(IPresetMgr* manager, const std::string& bstrName) override;

 private:
  // True when `manager` is this one or holds it among its subordinates at any depth.
  bool Below(IPresetMgr* manager) const;
  // Sets the owner's persisted properties from the key: S_OK, or E_FAIL when a
  // member of the owner failed.
  automation::Status ApplyOwnerProperties(settings::Store& store, int32_t key);
  // Applies each subordinate's part of the key, newest subordinate first; the
  // status of the last one applied.
  automation::Status ApplySubordinates(settings::Store& store, int32_t key);

  std::shared_ptr<ControlsContext> context_;
  std::string key_;
  automation::IDispatch* owner_ = nullptr;
  std::string current_;
  std::vector<std::pair<std::string, automation::Ref<IPresetMgr>>> subordinates_;
  // The key being applied, while a load runs.
  std::optional<int32_t> bagKey_;
};

// An owner's PresetMgr property: the manager, between the entry and exit trace
// lines that name the owner's class (`traceClass`, "CEQ").
automation::Status GetOwnersPresetMgr(ControlsContext& context, const char* traceClass, PresetMgr* manager,
                                      automation::Ref<IPresetMgr>* value);

}  // namespace vexosrv
