// The band table in the settings: per user under "Software\Brivanor", or in the
// driver's own tree (the global scope, open once Init found the driver).
#include <cstring>

#include "automation/error_info.h"
#include "kreq/eq_band_engine.h"
#include "kreq/system_status.h"
#include "settings/hundredths.h"

namespace kreq {

using automation::Status;

namespace {

// The global scope reads and writes the driver's own tree; otherwise the user's tree is used.
int32_t Selector(bool global) { return global ? settings::kSelectDriver : settings::kSelectUser; }

// The order matches the four writes per band in SaveToRegistry and the r % 4 cases in
// LoadFromRegistry, so read r belongs to band r / 4: read 6 is band 1's "BWx1001".
constexpr const char* kValueNames[] = {"Flags1", "Freq1", "BWx1001", "Gainx1001"};

}  // namespace

// The store's last error text, when there is one, follows the caller's text after ": ".
Status CEQBandEngine::SettingsFailure(const std::string& what) {
  const std::string why = store_->LastError();
  return automation::Error(automation::E_FAIL, what + (why.empty() ? "" : ": " + why));
}

// An empty batch succeeds without touching the store, even for the global scope with no driver
// tree; otherwise every write goes to the store in one SetValues call.
Status CEQBandEngine::WriteValues(bool global, const std::vector<settings::Store::Write>& writes) {
  if (writes.empty()) return automation::S_OK;
  if (global && !store_->HasDriverTree()) {
    return automation::Error(automation::E_INVALIDARG, "the driver's settings are not open (no driver at Init)");
  }
  if (store_->SetValues(Selector(global), writes) != settings::Store::kSuccess) {
    return SettingsFailure("the band settings could not be stored");
  }
  return automation::S_OK;
}

// With no bands the batch is empty and the call succeeds; neither the table nor the device is
// changed here.
Status CEQBandEngine::SaveToRegistry(bool global) {
  // One transaction: every band is stored, or none.
  std::vector<settings::Store::Write> writes;
  for (int32_t i = 0; i < bandCount(); ++i) {
    const driver::EqBandRecord& record = band(i);
    const std::string key = BandKey(i);
    writes.push_back({key, "Flags1", settings::Value::Number(static_cast<int32_t>(record.flags))});
    writes.push_back({key, "Freq1", settings::Value::Number(record.frequencyHz)});
    writes.push_back({key, "BWx1001", settings::Value::Number(settings::Hundredths(record.bandwidth))});
    writes.push_back({key, "Gainx1001", settings::Value::Number(settings::Hundredths(record.gain))});
  }
  return WriteValues(global, writes);
}

Status CEQBandEngine::LoadFromRegistry(bool global) {
  if (global && !store_->HasDriverTree()) {
    return automation::Error(automation::E_INVALIDARG, "the driver's settings are not open (no driver at Init)");
  }
  // Every value in one read; then the bands in order up to the first value missing.
  std::vector<settings::Store::Read> reads;
  for (int32_t i = 0; i < bandCount(); ++i) {
    for (const char* name : kValueNames) reads.push_back({BandKey(i), name, std::nullopt});
  }
  if (store_->ReadValues(Selector(global), reads) != settings::Store::kSuccess) {
    return SettingsFailure("the band settings could not be read");
  }
  for (size_t r = 0; r < reads.size(); ++r) {
    const settings::Store::Read& read = reads[r];
    // Any type, at most four bytes, little-endian.
    if (!read.value || read.value->data.size() > 4) {
      return automation::Error(SystemErrorStatus(kErrorFileNotFound),
                               read.key + "\\" + read.name + " is not stored as a 32-bit value");
    }
    uint32_t number = 0;
    // Bytes {0x10, 0x27} give 0x2710, that is 10000.
    for (size_t b = 0; b < read.value->data.size(); ++b) number |= uint32_t{read.value->data[b]} << (8 * b);
    driver::EqBandRecord& record = table_[r / 4];
    switch (r % 4) {
      case 0: record.flags = number; break;
      case 1: record.frequencyHz = static_cast<int32_t>(number); break;
      // Kept in hundredths and read as signed: 150 gives 1.5, and 0xFFFFFF9C (-100) gives -1.0.
      case 2: record.bandwidth = static_cast<float>(static_cast<int32_t>(number) * 0.01); break;
      default: record.gain = static_cast<float>(static_cast<int32_t>(number) * 0.01); break;
    }
  }
  // Only the device is updated from the new table; the registry is not written back.
  if (devicePropagation_) return WriteToDevice();
  return automation::S_OK;
}

}  // namespace kreq
