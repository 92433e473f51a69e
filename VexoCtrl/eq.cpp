/*
 * Init builds the requested number of bands, binds each to the application's handle and gives each
 * the default frequency for that count. It then replaces the band collection and makes a fresh,
 * empty preset collection. Save and Load walk the bands in order and pass the location on to each.
 */
#include "VexoCtrl/eq.h"

#include "VexoCtrl/brv_registry.h"
#include "VexoCtrl/default_frequencies.h"
#include "VexoCtrl/eq_band.h"
#include "automation/error_info.h"

namespace vexoctrl {

using automation::Status;

Status EQ::do_Init(int32_t hApplication, int32_t bands) {
  if (!context_->applications->Find(hApplication)) return NoSuchApplication(hApplication);
  if (bands < 0 || bands > EQBand::kMaxBands) {
    return automation::Error(automation::E_INVALIDARG, std::to_string(bands) + " bands: there are band keys for 0.." +
                                                           std::to_string(EQBand::kMaxBands));
  }
  // Bands are gathered in a new collection that is stored only at the end, so an Init that fails
  // part way keeps the previous bands.
  automation::Ref<EQBands> made = automation::MakeRef<EQBands>();
  const std::span<const int32_t> frequencies = DefaultFrequencies(bands);
  for (int32_t i = 0; i < bands; ++i) {
    // The bands take the equalizer's handle and do not use it: none is made.
    automation::Ref<EQBand> band = automation::MakeRef<EQBand>(context_);
    made->push_back(automation::Ref<IEQBand>(band.get()));
    const Status init = band->Init(hApplication, 0, static_cast<int16_t>(i));
    if (automation::Failed(init)) return init;
    // Sends the band with its start values; a driver that refuses it keeps its own.
    if (!frequencies.empty()) (void)band->put_Frequency(0, frequencies[static_cast<size_t>(i)]);
  }
  bands_ = std::move(made);
  presets_ = automation::MakeRef<EQPresets>();
  return automation::S_OK;
}

Status EQ::do_get_EQBands(automation::Ref<IEQBands>* value) {
  *value = automation::Ref<IEQBands>(bands_.get());
  return automation::S_OK;
}

Status EQ::do_get_EQPresets(automation::Ref<IEQPresets>* value) {
  *value = automation::Ref<IEQPresets>(presets_.get());
  return automation::S_OK;
}

Status EQ::do_SaveSettingsToRegistry(RegistrySelect location) {
  if (!bands_) return automation::S_OK;
  // Each band's result is dropped, so this returns S_OK whatever the store does, and also before
  // Init.
  for (const automation::Ref<IEQBand>& band : *bands_) (void)band->SaveSettingsToRegistry(location);
  return automation::S_OK;
}

Status EQ::do_LoadSettingsFromRegistry(RegistrySelect location) {
  Status last = automation::S_OK;
  if (!bands_) return last;
  // Each band's status overwrites the last, so only the final band's result is returned.
  for (const automation::Ref<IEQBand>& band : *bands_) last = band->LoadSettingsFromRegistry(location);
  return last;
}

}  // namespace vexoctrl
