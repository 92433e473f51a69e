/*
 * Carries codec register reads and writes to the driver as request and reply byte blocks. The
 * owner's Link records the start and the end of each paged access. Masked accesses split a
 * page-register into page and register and unlock vendor registers first. A masked write then
 * reads, merges the field and writes the whole register back. An unreachable codec, a missing
 * driver or a failed request yields 0 rather than an error. ReadBiosWord is the one call that
 * returns the driver's error number.
 */
#include "VexoSrv/hardware/register_access.h"

#include <cerrno>

#include "VexoSrv/hardware/codec_registers.h"
#include "driver/command_set.h"
#include "driver/interface_brivanor_driver.h"

namespace vexosrv {

namespace {

// The end record's last value tells why nothing was written: 1 dock absent,
// 2 no driver, 3 request failed.
constexpr int32_t kRequestFailed = 3;
constexpr int kNoDriver = 2;

}  // namespace

uint16_t RegisterAccess::ReadPaged(uint32_t codecIndex, uint8_t page, uint16_t reg) {
  const auto codec = static_cast<int32_t>(codecIndex);
  link_.Record(logID_StartReadPagedRegister, codec, page, reg, 0);
  uint16_t value = 0;
  // Both conditions must hold. Otherwise 0 is returned and logged as the value.
  if (link_.Unreachable(codecIndex) == 0 && driver_ != nullptr) {
    const driver::PagedRegisterBytes in = driver::BuildReadPagedRegister(codecIndex, page, reg);
    driver::PagedRegisterBytes out = in;
    if (driver_->SendRequest(driver::IOCTL_READ_PAGED_REGISTER, in, out) == 0) {
      // A reply that does not parse leaves 0, which looks the same as a register reading 0.
      if (const auto block = driver::ParsePagedRegister(out)) value = block->value;
    }
  }
  link_.Record(logID_endReadPagedRegister, codec, page, reg, value);
  return value;
}

uint16_t RegisterAccess::WritePaged(uint32_t codecIndex, uint8_t page, uint16_t reg, uint16_t value,
                                    bool extraWrite) {
  const auto codec = static_cast<int32_t>(codecIndex);
  link_.Record(logID_StartWritePagedRegister, codec, page, reg, value);
  // The reason is the owner's (1 or 2), or 2 when the driver is gone, or 3 when the request or its
  // reply fails.
  int32_t reason = link_.Unreachable(codecIndex);
  if (reason == 0 && driver_ == nullptr) reason = kNoDriver;
  uint16_t readBack = 0;
  if (reason == 0) {
    const driver::PagedRegisterBytes in = driver::BuildWritePagedRegister(codecIndex, page, reg, value, extraWrite);
    driver::PagedRegisterBytes out = in;
    const auto block = driver_->SendRequest(driver::IOCTL_WRITE_PAGED_REGISTER, in, out) == 0
                           ? driver::ParsePagedRegister(out)
                           : std::nullopt;
    if (block) {
      readBack = block->value;
    } else {
      reason = kRequestFailed;
    }
  }
  // The end record holds the reason when there is one, else the value read back.
  link_.Record(logID_endWritePagedRegister, codec, page, reg, reason != 0 ? reason : readBack);
  return readBack;
}

void RegisterAccess::UnlockIfVendor(uint32_t codecIndex, uint8_t page, uint16_t reg) {
  if (!IsVendorRegister(page, reg)) return;
  // Both unlock writes go to page 0 before every masked read or write of a vendor register, never
  // with the extra write.
  WritePaged(codecIndex, 0, kVendorUnlockRegister1, kVendorUnlockValue, false);
  WritePaged(codecIndex, 0, kVendorUnlockRegister2, kVendorUnlockValue, false);
}

uint16_t RegisterAccess::MaskedWrite(uint32_t codecIndex, uint32_t pageRegister, uint16_t value, int lowBit,
                                     int highBit, bool extraWrite) {
  const uint8_t page = PageOfPageRegister(pageRegister);
  const uint16_t reg = RegisterOfPageRegister(pageRegister);
  UnlockIfVendor(codecIndex, page, reg);
  const uint16_t mask = FieldMask(lowBit, highBit);
  const uint16_t old = ReadPaged(codecIndex, page, reg);
  // Value bits above the field are cut off by the mask. For a mask of 0x0030, a value of 3 and an
  // old value of 0x0000, the result is 0x0030. An old value of 0xFFCF gives 0xFFFF. A zero mask
  // writes the old value back unchanged.
  const uint16_t shifted = mask == 0 ? 0 : static_cast<uint16_t>(value << lowBit);
  const auto updated = static_cast<uint16_t>((shifted & mask) | (old & ~mask));
  WritePaged(codecIndex, page, reg, updated, extraWrite && TakesExtraWriteFlag(page, reg));
  // A fresh read answers what the register holds now, which may differ from what was written.
  return ReadPaged(codecIndex, page, reg);
}

uint16_t RegisterAccess::MaskedRead(uint32_t codecIndex, uint32_t pageRegister, int lowBit, int highBit) {
  const uint8_t page = PageOfPageRegister(pageRegister);
  const uint16_t reg = RegisterOfPageRegister(pageRegister);
  UnlockIfVendor(codecIndex, page, reg);
  const uint16_t mask = FieldMask(lowBit, highBit);
  // A zero mask answers 0 without touching the codec.
  if (mask == 0) return 0;
  return static_cast<uint16_t>((ReadPaged(codecIndex, page, reg) & mask) >> lowBit);
}

int RegisterAccess::ReadBiosWord(uint16_t* word) {
  *word = 0;
  if (driver_ == nullptr) return ENODEV;
  const driver::BiosDataBytes in = driver::BuildBiosDataRequest();
  driver::BiosDataBytes out{};
  if (const int error = driver_->SendRequest(driver::GET_BIOS_DATA, in, out); error != 0) return error;
  // A reply that does not parse still returns 0, with the word left at 0.
  if (const auto block = driver::ParseBiosData(out)) *word = block->status;
  return 0;
}

}  // namespace vexosrv
