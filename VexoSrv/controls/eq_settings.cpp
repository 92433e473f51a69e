// The equalizer's settings: one key per band position, "Settings\EQ\Band" n
// (n from 1), with the flags, the frequency, and the bandwidth and gain in
// hundredths, written and read through the bands' own members.
#include <string>
#include <vector>

#include "VexoSrv/controls/eq.h"
#include "settings/hundredths.h"
#include "settings/store.h"

namespace vexosrv {

using automation::Ref;
using automation::Status;

namespace {

std::string BandKey(size_t position) { return std::string(EQ::kSettingsKey) + std::to_string(position + 1); }

}  // namespace

Status EQ::do_SaveSettingsToRegistry(RegistrySelect Location) {
  settings::Store* store = context_->SettingsStore();
  if (store == nullptr) return automation::S_OK;
  std::vector<settings::Store::Write> writes;
  for (size_t position = 0; position < bands_->size(); ++position) {
    const Ref<IEQBand>& band = bands_->at(position);
    int32_t flags = 0;
    int32_t frequency = 0;
    double bandwidth = 0.0;
    double gain = 0.0;
    if (!band || automation::Failed(band->get_Flags(&flags)) || automation::Failed(band->get_Frequency(&frequency)) ||
        automation::Failed(band->get_Bandwidth(&bandwidth)) || automation::Failed(band->get_Gain(&gain))) {
      continue;
    }
    const std::string key = BandKey(position);
    writes.push_back({key, "Flags1", settings::Value::Number(flags)});
    writes.push_back({key, "Freq1", settings::Value::Number(frequency)});
    // "x1001" is the stored name; the factor is 100.
    writes.push_back({key, "BWx1001", settings::Value::Number(settings::Hundredths(static_cast<float>(bandwidth)))});
    writes.push_back({key, "Gainx1001", settings::Value::Number(settings::Hundredths(static_cast<float>(gain)))});
  }
  // One transaction for the whole table; a store that cannot write reports it itself.
  (void)store->SetValues(Location, writes);
  return automation::S_OK;
}

Status EQ::do_LoadSettingsFromRegistry(RegistrySelect Location) {
  EqBandTable& table = context_->EqTable();
  table.loading = true;
  const bool persist = persistChanges_;
  persistChanges_ = false;
  for (size_t position = 0; position < bands_->size(); ++position) {
    const Ref<IEQBand>& band = bands_->at(position);
    if (!band) continue;
    const std::string key = BandKey(position);
    const EqLoadDefault& fallback = EqLoadDefaultOf(static_cast<int>(position));
    // A stored -1 cannot be told from a missing value: both take the default.
    auto read = [&](const char* name, int32_t otherwise) {
      const int32_t value = context_->ReadSetting(Location, key, name, nullptr);
      return value == -1 ? otherwise : value;
    };
    // Each put sends the table at once (nothing is saved while loading); a refused
    // put leaves that value and the load goes on.
    (void)band->put_Flags(read("Flags1", fallback.flags));
    (void)band->put_Frequency(read("Freq1", fallback.frequencyHz));
    (void)band->put_Bandwidth(read("BWx1001", fallback.bandwidthX100) / 100.0);
    (void)band->put_Gain(read("Gainx1001", fallback.gainX100) / 100.0);
  }
  persistChanges_ = persist;
  table.loading = false;
  return automation::S_OK;
}

}  // namespace vexosrv
