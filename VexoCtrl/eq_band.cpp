/*
 * Keeps one band's driver record as the only copy of its state. Getters first try to refresh it
 * from the driver, setters change one field and push the whole record back, and the settings calls
 * write or read four named numbers under the band's key. Init derives the flags from the band
 * index, and every getter and setter ignores its channel argument.
 */
#include "VexoCtrl/eq_band.h"

#include <cmath>
#include <limits>

#include "VexoCtrl/brv_registry.h"
#include "automation/error_info.h"
#include "driver/eq_band_address.h"
#include "settings/hundredths.h"
#include "settings/value.h"

namespace vexoctrl {

using automation::Status;

namespace {

constexpr int32_t kNumberSize = 4;
// A value that reads as this is taken as not stored.
constexpr int32_t kUnset = -1;

// Rejects NaN, infinities and magnitudes a float cannot hold, e.g. 1e39, before the narrowing cast
// in PutFloat.
bool FitsFloat(double value) {
  return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

// Index 0 maps to "Settings\EQ\Band1" and index 19 to "Settings\EQ\Band20".
std::string EQBand::BandKey(int32_t index) { return "Settings\\EQ\\Band" + std::to_string(index + 1); }

Status EQBand::do_Init(int32_t hApplication, int32_t /*hEQ*/, int16_t BandIndex) {
  std::shared_ptr<ApplicationCore> application = context_->applications->Find(hApplication);
  if (!application) return NoSuchApplication(hApplication);
  if (BandIndex < 0 || BandIndex >= kMaxBands) {
    return automation::Error(automation::E_INVALIDARG, "band " + std::to_string(BandIndex) + " is outside 0.." +
                                                           std::to_string(kMaxBands - 1));
  }
  application_ = std::move(application);
  index_ = BandIndex;
  // Start values until the first fetch, put or load: 500 Hz, bandwidth 1, gain 0.
  record_ = {driver::EqBandFlags(static_cast<uint32_t>(BandIndex)), 500, 1.0f, 0.0f};
  return automation::S_OK;
}

void EQBand::Fetch() {
  if (!application_) return;
  // A failed fetch leaves record_ as it was, so the getter returns the last known value and still
  // reports S_OK.
  if (const auto fetched = application_->FetchBand(record_)) record_ = *fetched;
}

Status EQBand::Send() {
  // Failing to send is S_FALSE rather than an error, and the changed field stays in record_; an
  // uninitialised band also gets S_FALSE.
  if (!application_ || !application_->SendBand(record_)) return automation::S_FALSE;
  return automation::S_OK;
}

Status EQBand::PutFloat(float driver::EqBandRecord::*field, double value, const char* what) {
  if (!FitsFloat(value)) {
    return automation::Error(automation::E_INVALIDARG, std::string("a ") + what + " must be a finite 32-bit float");
  }
  record_.*field = static_cast<float>(value);
  return Send();
}

Status EQBand::do_get_Frequency(int16_t, int32_t* value) {
  Fetch();
  *value = record_.frequencyHz;
  return automation::S_OK;
}

Status EQBand::do_put_Frequency(int16_t, int32_t value) {
  record_.frequencyHz = value;
  return Send();
}

Status EQBand::do_get_Gain(int16_t, double* value) {
  Fetch();
  *value = record_.gain;
  return automation::S_OK;
}

Status EQBand::do_put_Gain(int16_t, double value) { return PutFloat(&driver::EqBandRecord::gain, value, "gain"); }

Status EQBand::do_get_Type(int16_t, int16_t* value) {
  Fetch();
  *value = static_cast<int16_t>(record_.flags & driver::kEqBandTypeMask);
  return automation::S_OK;
}

Status EQBand::do_put_Type(int16_t, int16_t value) {
  // Only the bits under the type mask are replaced; the others, including those Init derived from
  // the band index, stay.
  record_.flags = (static_cast<uint32_t>(value) & driver::kEqBandTypeMask) | (record_.flags & ~driver::kEqBandTypeMask);
  return Send();
}

Status EQBand::do_get_Bandwidth(int16_t, double* value) {
  Fetch();
  *value = record_.bandwidth;
  return automation::S_OK;
}

Status EQBand::do_put_Bandwidth(int16_t, double value) {
  return PutFloat(&driver::EqBandRecord::bandwidth, value, "bandwidth");
}

Status EQBand::do_get_Flags(int16_t, int32_t* value) {
  Fetch();
  *value = static_cast<int32_t>(record_.flags);
  return automation::S_OK;
}

Status EQBand::do_put_Flags(int16_t, int32_t value) {
  // Replaces every bit, including those Init derived from the band index.
  record_.flags = static_cast<uint32_t>(value);
  return Send();
}

Status EQBand::do_SaveSettingsToRegistry(RegistrySelect location) {
  if (!application_) return automation::S_OK;
  const std::string key = BandKey(index_);
  // Bandwidth and gain are stored in hundredths, matching Load's 0.01 factor: a stored 150 loads
  // back as 1.5.
  const std::pair<const char*, int32_t> values[] = {
      {"Flags1", static_cast<int32_t>(record_.flags)},
      {"Freq1", record_.frequencyHz},
      {"BWx1001", settings::Hundredths(record_.bandwidth)},
      {"Gainx1001", settings::Hundredths(record_.gain)},
  };
  // Each value on its own; one that cannot be stored does not stop the others.
  for (const auto& [name, number] : values) {
    (void)application_->SetValue(location, key, name, settings::kTypeNumber, number, kNumberSize);
  }
  return automation::S_OK;
}

Status EQBand::do_LoadSettingsFromRegistry(RegistrySelect location) {
  if (!application_) return automation::S_OK;
  const std::string key = BandKey(index_);
  // A value that cannot be read, or that reads as -1, gives none and leaves the matching field as
  // it was.
  auto read = [&](const char* name) -> std::optional<int32_t> {
    int32_t number = kUnset;
    if (!application_->GetValue(location, key, name, settings::kTypeNumber, &number, kNumberSize)) return std::nullopt;
    if (number == kUnset) return std::nullopt;
    return number;
  };
  if (const auto flags = read("Flags1")) record_.flags = static_cast<uint32_t>(*flags);
  if (const auto frequency = read("Freq1")) record_.frequencyHz = *frequency;
  // Loaded values change only record_; nothing is sent to the driver here.
  if (const auto bandwidth = read("BWx1001")) record_.bandwidth = static_cast<float>(*bandwidth * 0.01);
  if (const auto gain = read("Gainx1001")) record_.gain = static_cast<float>(*gain * 0.01);
  return automation::S_OK;
}

}  // namespace vexoctrl
