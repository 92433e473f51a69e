/*
 * Holds two settings-backed automation objects. SimpleSPDIF::do_Init makes sure a driver exists
 * and reports an S/PDIF transmitter, then opens the driver's settings tree in the store;
 * do_RestoreUserSettings compares the driver's live digital settings with the stored ones and
 * sends them only when they differ. SimpleCfg reads or writes one value, either in the user tree
 * or in the driver tree. Both objects read numbers through ReadNumber, and anything that needs the
 * driver tree checks HasDriverTree, which is filled only by an Init that found a driver.
 */
#include "kreq/simple_settings.h"

#include "automation/error_info.h"
#include "driver/command_set.h"
#include "kreq/driver_settings.h"
#include "kreq/system_status.h"

namespace kreq {

using automation::Status;

namespace {

// The platform's "more data": a stored value longer than the caller's buffer.
constexpr uint32_t kErrorMoreData = 234;

Status Both(Status status, int32_t* hres) {
  *hres = status;
  return status;
}

// The stored bytes of one value as a little-endian number of at most `size`
// bytes, or the platform's code for why not.
Status ReadNumber(settings::Store& store, int32_t select, const std::string& key, const std::string& name,
                  size_t size, uint32_t* number, int32_t* type) {
  // A single read request; its value stays empty when the key or the name is not stored.
  std::vector<settings::Store::Read> reads{{key, name, std::nullopt}};
  if (store.ReadValues(select, reads) != settings::Store::kSuccess) {
    return automation::Error(automation::E_FAIL, "the settings cannot be read: " + store.LastError());
  }
  if (!reads[0].value) return SystemErrorStatus(kErrorFileNotFound);
  // A stored value longer than size reports more-data instead of being cut short; a value of zero
  // length gives the number 0.
  if (reads[0].value->data.size() > size) return SystemErrorStatus(kErrorMoreData);
  *number = 0;
  // Little-endian assembly: the bytes 0x44 0xAC 0x00 0x00 produce 0xAC44, which is 44100.
  for (size_t b = 0; b < reads[0].value->data.size(); ++b) *number |= uint32_t{reads[0].value->data[b]} << (8 * b);
  // type is optional; callers that have no use for it pass nullptr.
  if (type != nullptr) *type = reads[0].value->type;
  return automation::S_OK;
}

Status NoDriverTree() {
  return automation::Error(automation::E_INVALIDARG, "the driver's settings are not open (no driver at Init)");
}

}  // namespace

Status SimpleSPDIF::do_Init() {
  if (driver_->DevicePath().empty()) return automation::Error(kNotReady, "no driver was found");
  driver::WordBlock caps{};
  uint32_t got = 0;
  const int error = driver_->SendRequest(driver::IOCTL_QUERY_SPDIF_CAPS, {}, caps, &got);
  if (error != 0) return SystemErrorStatus(static_cast<uint32_t>(error));
  // A reply shorter or longer than the capability block is treated as a plain failure.
  if (got != caps.size()) return automation::E_FAIL;
  if ((*driver::ParseWord(caps) & driver::kSpdifPresentBit) == 0) {
    return automation::Error(kNotReady, "the driver has no S/PDIF transmitter");
  }
  return OpenDriverTree(*driver_, *store_);
}

Status SimpleSPDIF::do_RestoreUserSettings() {
  driver::DigitalSettingsBytes current{};
  uint32_t got = 0;
  const int error = driver_->SendRequest(driver::IOCTL_GET_DIGITAL_SETTINGS, {}, current, &got);
  if (error != 0) return SystemErrorStatus(static_cast<uint32_t>(error));
  if (got != current.size()) return automation::E_FAIL;
  // The dereference is safe to do only after the size check above has passed.
  const driver::DigitalSettings live = *driver::ParseDigitalSettings(current);

  // The user's choice, else the driver's own.
  driver::DigitalSettings wanted;
  // Reads the one-byte enabled flag and then the four-byte rate from one tree, stopping at the
  // first failure.
  const auto read = [&](int32_t select) {
    const Status enabled = ReadNumber(*store_, select, kKey, kEnabledName, 1, &wanted.spdifEnabled, nullptr);
    if (automation::Failed(enabled)) return enabled;
    return ReadNumber(*store_, select, kKey, kRateName, 4, &wanted.sampleRateHz, nullptr);
  };
  // Any failure in the user tree, a missing value included, leads to both values being read again
  // from the driver tree.
  if (automation::Failed(read(settings::kSelectUser))) {
    if (!store_->HasDriverTree()) return NoDriverTree();
    const Status fromDriver = read(settings::kSelectDriver);
    if (automation::Failed(fromDriver)) return fromDriver;
  }
  // If the stored values already match the driver, no request is sent at all.
  if (wanted.spdifEnabled == live.spdifEnabled && wanted.sampleRateHz == live.sampleRateHz) return automation::S_OK;
  const driver::DigitalSettingsBytes record = driver::EncodeDigitalSettings(wanted);
  const int sent = driver_->SendRequest(driver::IOCTL_SET_DIGITAL_SETTINGS, record, {}, nullptr);
  return sent == 0 ? automation::S_OK : SystemErrorStatus(static_cast<uint32_t>(sent));
}

Status SimpleCfg::do_Init(int32_t bDevRequired, int32_t* hres) {
  if (driver_->DevicePath().empty()) {
    // When no device exists, a required one fails with the driver's last error, and a last error
    // of 0 comes out as E_FAIL. Otherwise Init succeeds without any driver tree, so later reads
    // and writes with bGlobal fail with NoDriverTree.
    if (bDevRequired != 0) return Both(SystemErrorStatus(driver_->LastSystemError()), hres);
    return Both(automation::S_OK, hres);
  }
  return Both(OpenDriverTree(*driver_, *store_), hres);
}

Status SimpleCfg::do_GetValue(int32_t bGlobal, const std::string& bstrValueKey, const std::string& bstrValueName,
                              int32_t* pdwType, int32_t* lpData, int32_t cbSize, int32_t* hres) {
  if (bGlobal != 0 && !store_->HasDriverTree()) return Both(NoDriverTree(), hres);
  uint32_t number = 0;
  int32_t type = 0;
  const Status read = ReadNumber(*store_, bGlobal != 0 ? settings::kSelectDriver : settings::kSelectUser, bstrValueKey,
                                 bstrValueName, static_cast<size_t>(cbSize), &number, &type);
  if (automation::Succeeded(read)) {
    *lpData = static_cast<int32_t>(number);
    if (bGlobal == 0) *pdwType = type;
  }
  return Both(read, hres);
}

Status SimpleCfg::do_SetValue(int32_t bGlobal, const std::string& bstrValueKey, const std::string& bstrValueName,
                              int32_t dwType, int32_t lData, int32_t cbSize, int32_t* hres) {
  if (bGlobal != 0 && !store_->HasDriverTree()) return Both(NoDriverTree(), hres);
  // The store receives dwType, lData and cbSize exactly as the caller gave them.
  if (store_->SetValue(bGlobal != 0 ? settings::kSelectDriver : settings::kSelectUser, bstrValueKey, bstrValueName,
                       dwType, lData, cbSize) != settings::Store::kSuccess) {
    return Both(automation::Error(automation::E_FAIL, "the value could not be stored: " + store_->LastError()), hres);
  }
  return Both(automation::S_OK, hres);
}

}  // namespace kreq
