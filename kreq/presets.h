// "Kreq.Presets": loads and saves named effect presets through the driver, which
// keeps their contents, and lists and deletes the user's saved presets, the
// subkeys of "Software\Brivanor\Presets" in the user's tree.
#pragma once

#include <memory>
#include <string>

#include "automation/collection.h"
#include "automation/object.h"
#include "kreq/kreq_context.h"
#include "kreq/kreq_interfaces.h"

namespace driver {
class CInterfaceBrivanorDriver;
}

namespace kreq {

class UserPreset final : public automation::Object<IUserPreset> {
 public:
  explicit UserPreset(std::string name) : name_(std::move(name)) {}

 protected:
  automation::Status do_get_Name(std::string* value) override {
    *value = name_;
    return automation::S_OK;
  }
  automation::Status do_put_Name(const std::string& value) override {
    name_ = value;
    return automation::S_OK;
  }

 private:
  std::string name_;
};

class UserPresets final : public automation::Collection<IUserPresets, IUserPreset> {};

class Presets final : public automation::Object<IPresets> {
 public:
  static constexpr std::string_view kPresetsKey = "Presets";  // below "Software\Brivanor"
  // The platform's "bad key" code, for an empty name.
  static constexpr int32_t kErrorBadKey = 1010;

  explicit Presets(std::shared_ptr<KreqContext> context);
  ~Presets() override;

 protected:
  automation::Status do_LoadPreset(const std::string& bstrPresetName, REGISTRY_LOCATION eRegLocation) override;
  automation::Status do_Init() override;
  automation::Status do_GetUserPresets(automation::Ref<IUserPresets>* presets) override;
  automation::Status do_DeletePreset(const std::string& bstrPresetName, REGISTRY_LOCATION eRegLocation) override;
  automation::Status do_SaveUserPreset(const std::string& bstrPresetName, int32_t idEffectMgr, int32_t idEffect,
                                       REGISTRY_LOCATION eRegLocation) override;
  automation::Status do_RebuildListOfPresets() override { return do_Init(); }

 private:
  automation::Status Send(uint32_t code, const std::string& name, REGISTRY_LOCATION location);

  std::shared_ptr<KreqContext> context_;
  std::unique_ptr<driver::CInterfaceBrivanorDriver> driver_;
  std::unique_ptr<settings::Store> store_;
  automation::Ref<UserPresets> presets_;
  // What a load carries: the identifiers of this object's last save (0 before one).
  uint16_t idEffectMgr_ = 0;
  uint16_t idEffect_ = 0;
};

}  // namespace kreq
