/*
 * Reads and writes the driver's digital-settings block for the S/PDIF transmitter and keeps the
 * user's choices in the settings. Fetch asks the driver for the whole block and parses it, and
 * Send encodes a whole block back. Every put therefore goes through Put, which fetches first,
 * changes one field, and sends the block with the other fields as the driver reported them.
 * RestoreUserSettings reads both stored values, user tree then driver tree, and sends one block
 * for both.
 */
#include "VexoSrv/controls/spdif.h"

#include "driver/interface_brivanor_driver.h"
#include "settings/store.h"

namespace vexosrv {

using automation::Status;

bool SPDIF::Fetch(driver::DigitalSettings* block) {
  *block = {};
  driver::CInterfaceBrivanorDriver* channel = context_->Driver();
  if (channel == nullptr) return false;
  driver::DigitalSettingsBytes bytes{};
  uint32_t returned = 0;
  // A nonzero request status, or a reply whose length differs from the block's, counts as failure.
  if (channel->SendRequest(driver::IOCTL_GET_DIGITAL_SETTINGS, {}, bytes, &returned) != 0 ||
      returned != bytes.size()) {
    return false;
  }
  const auto parsed = driver::ParseDigitalSettings(bytes);
  if (!parsed) return false;
  *block = *parsed;
  return true;
}

bool SPDIF::Send(const driver::DigitalSettings& block) {
  driver::CInterfaceBrivanorDriver* channel = context_->Driver();
  return channel != nullptr &&
         channel->SendRequest(driver::IOCTL_SET_DIGITAL_SETTINGS, driver::EncodeDigitalSettings(block), {}) == 0;
}

template <class Field, class Remember>
Status SPDIF::Put(Field field, uint32_t value, Remember remember) {
  driver::DigitalSettings block;
  if (!Fetch(&block)) {
    remember();
    return automation::kDriverBlockFailed;
  }
  // An equal value sends nothing and skips remember, so the stored setting is left as it was.
  if (block.*field == value) return automation::S_OK;
  block.*field = value;
  const bool sent = Send(block);
  // The choice is the user's whether or not the driver took it now.
  remember();
  return sent ? automation::S_OK : automation::kDriverBlockFailed;
}

Status SPDIF::do_get_dwClockRateHertz(uint32_t* value) {
  driver::DigitalSettings block;
  const bool fetched = Fetch(&block);
  *value = block.sampleRateHz;
  return fetched ? automation::S_OK : automation::kDriverBlockFailed;
}

Status SPDIF::do_put_dwClockRateHertz(uint32_t value) {
  return Put(&driver::DigitalSettings::sampleRateHz, value, [&] {
    (void)context_->WriteSetting(kRegUser, kSettingsKey, kRateValue, static_cast<int32_t>(value));
  });
}

Status SPDIF::do_get_bEnable(int32_t* value) {
  driver::DigitalSettings block;
  const bool fetched = Fetch(&block);
  *value = static_cast<int32_t>(block.spdifEnabled);
  return fetched ? automation::S_OK : automation::kDriverBlockFailed;
}

Status SPDIF::do_put_bEnable(int32_t value) {
  return Put(&driver::DigitalSettings::spdifEnabled, static_cast<uint32_t>(value), [&] {
    // One byte: the low byte of the value put.
    if (settings::Store* store = context_->SettingsStore()) {
      (void)store->SetValue(kRegUser, kSettingsKey, kEnabledValue, settings::kTypeBytes, value, 1);
    }
  });
}

Status SPDIF::do_RestoreUserSettings() {
  driver::DigitalSettings block;
  if (!Fetch(&block)) return automation::kDriverBlockFailed;
  bool changed = false;
  bool missing = false;
  const int32_t enabled = context_->ReadSetting(kRegUserThenDriver, kSettingsKey, kEnabledValue, &missing);
  if (!missing) {
    // Only the low byte is compared and sent, which is the one byte do_put_bEnable stores; a
    // stored 0x101 would give 1.
    const uint32_t byte = static_cast<uint32_t>(enabled) & 0xFF;
    if (byte != block.spdifEnabled) {
      block.spdifEnabled = byte;
      changed = true;
    }
  }
  const int32_t rate = context_->ReadSetting(kRegUserThenDriver, kSettingsKey, kRateValue, &missing);
  if (!missing && static_cast<uint32_t>(rate) != block.sampleRateHz) {
    block.sampleRateHz = static_cast<uint32_t>(rate);
    changed = true;
  }
  // The block is sent only when at least one stored value differs from the driver's, so a restore
  // that changes nothing costs one fetch.
  if (changed && !Send(block)) return automation::kDriverBlockFailed;
  return automation::S_OK;
}

}  // namespace vexosrv
