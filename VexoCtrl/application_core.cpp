/*
 * Wraps one driver channel and one settings store behind the calls the VexoCtrl objects make. Word
 * requests and band records go to the driver as fixed-size byte blocks, while settings values go
 * to the store after the location enum is mapped to its tree selector. Failures come back as an
 * empty optional or false rather than a status, so each caller decides whether to ignore them.
 */
#include "VexoCtrl/application_core.h"

#include <array>

#include "driver/interface_brivanor_driver.h"
#include "kreq/driver_settings.h"

namespace vexoctrl {

namespace {

// The tree a location selects; none for a location this library does not have.
std::optional<int32_t> Selector(RegistrySelect location) {
  switch (location) {
    case RegistrySelect::kRegDriver: return settings::kSelectDriver;
    case RegistrySelect::kRegUser: return settings::kSelectUser;
    case RegistrySelect::kRegUserThenDriver: return settings::kSelectUserThenDriver;
  }
  // Reached only for a value outside the three enumerators, which then fails both SetValue and
  // GetValue.
  return std::nullopt;
}

}  // namespace

ApplicationCore::ApplicationCore(kreq::KreqContext& context)
    : driver_(context.MakeDriver()), store_(context.SettingsLocations()) {}

ApplicationCore::~ApplicationCore() = default;

bool ApplicationCore::OpenDriverKey() {
  if (automation::Failed(kreq::OpenDriverTree(*driver_, store_))) return false;
  // The key is created only so that it exists; its handle is closed at once, and a failure to
  // create it does not make the open fail.
  const std::optional<int32_t> key = store_.CreateKey(settings::kSelectDriver, "Settings\\EQ");
  if (key) store_.CloseKey(*key);
  return true;
}

std::optional<uint32_t> ApplicationCore::AskWord(uint32_t code) {
  // The request carries a zero word as input, and the reply counts only when it fills the whole
  // word block.
  const driver::WordBlock zero = driver::EncodeWord(0);
  driver::WordBlock out{};
  uint32_t bytes = 0;
  if (driver_->SendRequest(code, zero, out, &bytes) != 0 || bytes != out.size()) return std::nullopt;
  return driver::ParseWord(out);
}

bool ApplicationCore::SendBand(const driver::EqBandRecord& record) {
  std::array<uint8_t, driver::kEqBandRecordSize> bytes{};
  driver::EncodeEqBand(record, bytes);
  // No reply buffer is given, so only the driver's return code decides the result.
  return driver_->SendRequest(driver::IOCTL_SET_EQ_BANDS, bytes, {}, nullptr) == 0;
}

std::optional<driver::EqBandRecord> ApplicationCore::FetchBand(const driver::EqBandRecord& record) {
  std::array<uint8_t, driver::kEqBandRecordSize> in{};
  driver::EncodeEqBand(record, in);
  std::array<uint8_t, driver::kEqBandRecordSize> out{};
  uint32_t bytes = 0;
  if (driver_->SendRequest(driver::IOCTL_GET_EQ_BANDS, in, out, &bytes) != 0) return std::nullopt;
  // Anything but one whole record is not taken: the band keeps its last values.
  if (bytes != out.size()) return std::nullopt;
  return driver::DecodeEqBand(out);
}

bool ApplicationCore::SetValue(RegistrySelect location, const std::string& key, const std::string& name,
                               int32_t type, int32_t data, int32_t size) {
  const std::optional<int32_t> select = Selector(location);
  if (!select) return false;
  // Both per-user locations write to the user's tree.
  return store_.SetValue(*select, key, name, type, data, size) == settings::Store::kSuccess;
}

bool ApplicationCore::GetValue(RegistrySelect location, const std::string& key, const std::string& name,
                               int32_t type, int32_t* data, int32_t size) {
  const std::optional<int32_t> select = Selector(location);
  if (!select) return false;
  int32_t read = 0;
  // Reads into a local, so a failed read leaves the caller's value untouched.
  if (store_.GetValue(*select, key, name, type, &read, size) != settings::Store::kSuccess) return false;
  *data = read;
  return true;
}

}  // namespace vexoctrl
