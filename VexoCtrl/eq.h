// "VexoCtrl.EQ": one EQBand per driver band (up to twenty) and an empty presets
// collection; "VexoCtrl.EQBands", "VexoCtrl.EQPresets" and "VexoCtrl.EQPreset".
#pragma once

#include <memory>

#include "VexoCtrl/VexoCtrl_interfaces.h"
#include "VexoCtrl/vexoctrl_context.h"
#include "automation/collection.h"
#include "automation/object.h"

namespace vexoctrl {

// A collection of band objects with no members of its own; EQ Init fills one and hands it out
// through the EQBands property.
class EQBands final : public automation::Collection<IEQBands, IEQBand> {};

// A preset with nothing beyond what the base object gives.
class EQPreset final : public automation::Object<IEQPreset> {};

// The preset collection EQ Init creates; nothing in EQ adds to it.
class EQPresets final : public automation::Collection<IEQPresets, IEQPreset> {};

class EQ final : public automation::Object<IEQ> {
 public:
  explicit EQ(std::shared_ptr<VexoCtrlContext> context) : context_(std::move(context)) {}

 protected:
  automation::Status do_get_EQBands(automation::Ref<IEQBands>* value) override;
  automation::Status do_get_EQPresets(automation::Ref<IEQPresets>* value) override;
  automation::Status do_Init(int32_t hApplication, int32_t NumEQBands) override;
  automation::Status do_SaveSettingsToRegistry(RegistrySelect location) override;
  automation::Status do_LoadSettingsFromRegistry(RegistrySelect location) override;

 private:
  std::shared_ptr<VexoCtrlContext> context_;
  // Null until a successful Init; Save and Load do nothing while it is null.
  automation::Ref<EQBands> bands_;
  automation::Ref<EQPresets> presets_;
};

}  // namespace vexoctrl
