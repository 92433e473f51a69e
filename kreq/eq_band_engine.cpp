/*
 * Holds the equalizer's band table and loads it from the driver or from defaults. After each
 * change it can write the whole table to the driver and the changed value to that band's settings
 * key. Init must run first: it decides whether a device is present and sizes the table, to ten
 * records with a driver or up to ten without one. Each setter checks the band, changes one record,
 * then calls AfterChange, whose two propagation flags choose where the change goes.
 */
#include "kreq/eq_band_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "automation/error_info.h"
#include "driver/interface_brivanor_driver.h"
#include "kreq/default_bands.h"
#include "kreq/driver_settings.h"
#include "kreq/system_status.h"
#include "settings/hundredths.h"

namespace kreq {

using automation::Status;

namespace {

// Driver versions whose output sleeps until something plays.
bool OutputSleeps(uint32_t version) {
  // For example, 3831 is in the 3000s and below 3832, so it sleeps; 3832 does not; 4131 does; 5000
  // does not.
  return (version / 1000 == 3 && version < 3832) || (version / 1000 == 4 && version < 4132);
}

bool FitsFloat(double value) {
  // Rejects NaN, infinities and magnitudes beyond float's range, so the cast into the table cannot
  // overflow.
  return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

// Before Init the table is empty, which gets its own message; otherwise the message gives the
// valid range 0..bandCount()-1.
Status CEQBandEngine::NoSuchBand(int64_t band) const {
  if (table_.empty()) return automation::Error(automation::E_FAIL, "there are no bands before Init");
  return automation::Error(automation::E_FAIL, "band " + std::to_string(band) + " is outside 0.." + std::to_string(bandCount() - 1));
}

CEQBandEngine::CEQBandEngine(std::shared_ptr<KreqContext> context)
    : context_(std::move(context)),
      driver_(context_->MakeDriver()),
      store_(std::make_unique<settings::Store>(context_->SettingsLocations())) {}

CEQBandEngine::~CEQBandEngine() = default;

// Keys are one-based: index 0 gives Settings\EQ\Band1.
std::string CEQBandEngine::BandKey(int32_t index) { return "Settings\\EQ\\Band" + std::to_string(index + 1); }

Status CEQBandEngine::SendWord(uint32_t code, uint32_t* word) {
  // The presence query takes no input; the others take a zero word.
  const driver::WordBlock zero = driver::EncodeWord(0);
  const std::span<const uint8_t> in = code == driver::IOCTL_QUERY_EQ_PRESENT ? std::span<const uint8_t>() : zero;
  driver::WordBlock out{};
  uint32_t bytes = 0;
  // A driver error and a reply of the wrong size both give a plain E_FAIL, with no system status.
  if (driver_->SendRequest(code, in, out, &bytes) != 0 || bytes != out.size()) return automation::E_FAIL;
  *word = *driver::ParseWord(out);
  return automation::S_OK;
}

Status CEQBandEngine::Init(bool devRequired, int32_t maxBandsIfNoDev) {
  int32_t count = 0;
  if (driver_->DevicePath().empty()) {
    if (devRequired) {
      return automation::Error(SystemErrorStatus(driver_->LastSystemError()), "no equalizer driver was found");
    }
    // Without a device the count is clamped: 12 becomes 10 and -1 becomes 0, and the table gets
    // that many records.
    count = std::clamp(maxBandsIfNoDev, 0, kMaxBands);
    realBandCount_ = count;
  } else {
    devicePresent_ = true;
    // The order is the presence check, then the version, then the band count, then the settings
    // tree; the first failure ends Init before the table is sized.
    uint32_t present = 0;
    if (automation::Failed(SendWord(driver::IOCTL_QUERY_EQ_PRESENT, &present)) || present == 0) {
      return automation::Error(automation::E_FAIL, "the driver has no equalizer");
    }
    uint32_t version = 0;
    if (automation::Failed(SendWord(driver::IOCTL_GET_DRIVER_VERSION, &version))) {
      return automation::Error(automation::E_FAIL, "the driver did not give its version");
    }
    // Its result does not matter: a sleeping output only misses the silence.
    if (OutputSleeps(version)) (void)context_->PlayWakeUpSilence();
    uint32_t bands = 0;
    if (automation::Failed(SendWord(driver::IOCTL_NUM_EQ_BANDS, &bands))) {
      return automation::Error(automation::E_FAIL, "the driver did not give its band count");
    }
    // A driver that reports 12 bands gives a real count of 10.
    realBandCount_ = static_cast<int32_t>(std::min<uint32_t>(bands, kMaxBands));
    // The driver always takes the whole ten-band table.
    count = kMaxBands;
    const Status opened = OpenDriverTree(*driver_, *store_);
    // On this failure the table keeps its old size, which is empty on a first Init, so every
    // setter then reports no bands.
    if (automation::Failed(opened)) return opened;
  }
  table_.assign(static_cast<size_t>(count), driver::EqBandRecord{});
  return automation::S_OK;
}

Status CEQBandEngine::WriteToDevice() {
  // The pause comes before the checks, so it happens even when nothing is sent.
  context_->Pause(kWritePause);
  if (!devicePresent_ || table_.empty()) return automation::S_OK;
  // The whole table is sent, not only the band that changed.
  const std::vector<uint8_t> bytes = driver::EncodeEqBands(table_);
  const int error = driver_->SendRequest(driver::IOCTL_SET_EQ_BANDS, bytes, {}, nullptr);
  if (error != 0) return automation::Error(SystemErrorStatus(static_cast<uint32_t>(error)), "the driver refused the band table");
  return automation::S_OK;
}

Status CEQBandEngine::AfterChange(int32_t band, const char* name, int32_t stored) {
  if (devicePropagation_) {
    const Status sent = WriteToDevice();
    // A failed device write returns here, so the settings are not written for that change.
    if (automation::Failed(sent)) return sent;
  }
  if (!registryPropagation_) return automation::S_OK;
  return WriteValues(registryGlobal_, {{BandKey(band), name, settings::Value::Number(stored)}});
}

Status CEQBandEngine::SetBandwidth(int32_t band, double value) {
  if (!IsBand(band)) return NoSuchBand(band);
  if (!FitsFloat(value)) return automation::Error(automation::E_INVALIDARG, "a bandwidth must be a finite 32-bit float");
  table_[static_cast<size_t>(band)].bandwidth = static_cast<float>(value);
  // What is stored is the hundredths of the float now held in the table, not of the double that
  // was passed in.
  return AfterChange(band, "BWx1001", settings::Hundredths(table_[static_cast<size_t>(band)].bandwidth));
}

Status CEQBandEngine::SetGain(int32_t band, double value) {
  if (!IsBand(band)) return NoSuchBand(band);
  if (!FitsFloat(value)) return automation::Error(automation::E_INVALIDARG, "a gain must be a finite 32-bit float");
  table_[static_cast<size_t>(band)].gain = static_cast<float>(value);
  return AfterChange(band, "Gainx1001", settings::Hundredths(table_[static_cast<size_t>(band)].gain));
}

Status CEQBandEngine::SetFrequency(int32_t band, int32_t value) {
  if (!IsBand(band)) return NoSuchBand(band);
  // The frequency takes any int32 value, with no range check.
  table_[static_cast<size_t>(band)].frequencyHz = value;
  return AfterChange(band, "Freq1", value);
}

Status CEQBandEngine::SetType(int32_t band, int32_t value) {
  if (!IsBand(band)) return NoSuchBand(band);
  driver::EqBandRecord& record = table_[static_cast<size_t>(band)];
  // Only the bits under kEqBandTypeMask change; the bits outside it and the high bits of `value`
  // are kept from the record and dropped from the value.
  record.flags = (record.flags & ~driver::kEqBandTypeMask) | (static_cast<uint32_t>(value) & driver::kEqBandTypeMask);
  return AfterChange(band, "Flags1", static_cast<int32_t>(record.flags));
}

// Fills only as many rows as the table holds, so a device-less table of 4 bands gets rows 0..3.
// Hundredths are scaled, so 200 becomes a bandwidth of 2.0. The settings are saved whatever the
// registry propagation flag is, unlike in LoadFromDevice.
Status CEQBandEngine::LoadDefaults() {
  for (size_t i = 0; i < table_.size(); ++i) {
    const DefaultBand& row = kDefaultBands[i];
    table_[i] = {row.flags, row.frequencyHz, static_cast<float>(row.bandwidthX100 * 0.01),
                 static_cast<float>(row.gainX100 * 0.01)};
  }
  if (devicePropagation_) {
    const Status sent = WriteToDevice();
    if (automation::Failed(sent)) return sent;
  }
  return SaveToRegistry(registryGlobal_);
}

Status CEQBandEngine::LoadFromDevice() {
  if (!devicePresent_) return LoadDefaults();
  // The current table is the request input, and the reply buffer is given the same size.
  const std::vector<uint8_t> in = driver::EncodeEqBands(table_);
  std::vector<uint8_t> out(in.size());
  uint32_t bytes = 0;
  const int error = driver_->SendRequest(driver::IOCTL_GET_EQ_BANDS, in, out, &bytes);
  if (error != 0) return automation::Error(SystemErrorStatus(static_cast<uint32_t>(error)), "the driver did not give its band table");
  // A reply of another size is not taken at all, so the table is never half new.
  if (bytes != out.size()) {
    return automation::Error(automation::E_FAIL, "the driver's band table has " + std::to_string(bytes) + " bytes, not " +
                                                     std::to_string(out.size()));
  }
  // Parsed only after the size check, so the table is replaced whole or not at all.
  table_ = *driver::ParseEqBands(out);
  if (!registryPropagation_) return automation::S_OK;
  return SaveToRegistry(registryGlobal_);
}

void CEQBandEngine::SetBypass(bool on) {
  for (driver::EqBandRecord& record : table_) {
    // Bit 0x80 is set on every record, or cleared from every record.
    record.flags = on ? (record.flags | 0x80u) : (record.flags & ~0x80u);
  }
  // The table is changed whatever the driver says; the next write carries it.
  (void)WriteToDevice();
}

}  // namespace kreq
