// Register access through the driver, masked access with the vendor unlock, and
// the BIOS status word behind docking.
#include "VexoSrv/core/application.h"
#include "VexoSrv/hardware/codec_registers.h"
#include "automation/status.h"
#include "driver/command_set.h"

namespace vexosrv {

using automation::E_POINTER;
using automation::S_OK;
using automation::Status;

// Returns 0 when the dock is absent for codec 1 or above, when no driver is present, or when the
// request or parse fails. Only the start and end records tell a failure apart from a real 0.
uint16_t Application::ReadPagedRegister(uint32_t codecIndex, uint8_t page, uint16_t reg) {
  const auto codec = static_cast<int32_t>(codecIndex);
  Record(logID_StartReadPagedRegister, codec, page, reg, 0);
  uint16_t value = 0;
  // With dock support, every codec from index 1 up is taken to be on the dock.
  const bool dockAbsent = dockSupport_ > 0 && dockPresent_ == 0 && codecIndex >= 1;
  if (!dockAbsent && driverPresent_ && driver_) {
    const driver::PagedRegisterBytes in = driver::BuildReadPagedRegister(codecIndex, page, reg);
    // The reply buffer starts as a copy of the request.
    driver::PagedRegisterBytes out = in;
    if (driver_->SendRequest(driver::IOCTL_READ_PAGED_REGISTER, in, out) == 0) {
      if (const auto block = driver::ParsePagedRegister(out)) value = block->value;
    }
  }
  Record(logID_endReadPagedRegister, codec, page, reg, value);
  return value;
}

uint16_t Application::WritePagedRegister(uint32_t codecIndex, uint8_t page, uint16_t reg, uint16_t value,
                                         bool extraWrite) {
  const auto codec = static_cast<int32_t>(codecIndex);
  Record(logID_StartWritePagedRegister, codec, page, reg, value);
  // The end record's last value tells why nothing was written: 1 dock absent,
  // 2 no driver, 3 request failed.
  int32_t reason = 0;
  // Stays 0 whenever nothing was written, so 0 is returned in every failure case.
  uint16_t readBack = 0;
  if (dockSupport_ > 0 && dockPresent_ == 0 && codecIndex >= 1) {
    reason = 1;
  } else if (!driverPresent_ || !driver_) {
    reason = 2;
  } else {
    const driver::PagedRegisterBytes in = driver::BuildWritePagedRegister(codecIndex, page, reg, value, extraWrite);
    driver::PagedRegisterBytes out = in;
    const auto block = driver_->SendRequest(driver::IOCTL_WRITE_PAGED_REGISTER, in, out) == 0
                           ? driver::ParsePagedRegister(out)
                           : std::nullopt;
    if (block) {
      readBack = block->value;
    } else {
      reason = 3;
    }
  }
  // A failure reason takes the place of the read-back value in the end record.
  Record(logID_endWritePagedRegister, codec, page, reg, reason != 0 ? reason : readBack);
  return readBack;
}

// The vendor unlock goes first, then a read-modify-write, then a fresh read whose result is
// returned. With a mask of 0x00F0 and lowBit 4, value 3 and old 0xABCD give 0xAB3D.
uint16_t Application::MaskedWrite(uint32_t codecIndex, uint32_t pageRegister, uint16_t value, int lowBit,
                                  int highBit, bool extraWrite) {
  const uint8_t page = PageOfPageRegister(pageRegister);
  const uint16_t reg = RegisterOfPageRegister(pageRegister);
  if (IsVendorRegister(page, reg)) {
    WritePagedRegister(codecIndex, 0, kVendorUnlockRegister1, kVendorUnlockValue, false);
    WritePagedRegister(codecIndex, 0, kVendorUnlockRegister2, kVendorUnlockValue, false);
  }
  const uint16_t mask = FieldMask(lowBit, highBit);
  const uint16_t old = ReadPagedRegister(codecIndex, page, reg);
  // A zero mask writes the old value back unchanged.
  const uint16_t shifted = mask == 0 ? 0 : static_cast<uint16_t>(value << lowBit);
  const auto updated = static_cast<uint16_t>((shifted & mask) | (old & ~mask));
  // The extra write is requested only for registers that take the flag.
  WritePagedRegister(codecIndex, page, reg, updated, extraWrite && TakesExtraWriteFlag(page, reg));
  return ReadPagedRegister(codecIndex, page, reg);
}

// The same unlock precedes the read. With a mask of 0x00F0 and lowBit 4, a register holding 0xAB3D
// yields 3.
uint16_t Application::MaskedRead(uint32_t codecIndex, uint32_t pageRegister, int lowBit, int highBit) {
  const uint8_t page = PageOfPageRegister(pageRegister);
  const uint16_t reg = RegisterOfPageRegister(pageRegister);
  if (IsVendorRegister(page, reg)) {
    WritePagedRegister(codecIndex, 0, kVendorUnlockRegister1, kVendorUnlockValue, false);
    WritePagedRegister(codecIndex, 0, kVendorUnlockRegister2, kVendorUnlockValue, false);
  }
  const uint16_t mask = FieldMask(lowBit, highBit);
  // By this point the unlock writes have already been sent, even for a zero mask.
  if (mask == 0) return 0;
  return static_cast<uint16_t>((ReadPagedRegister(codecIndex, page, reg) & mask) >> lowBit);
}

// The word is cleared first, so every failure leaves 0. A driver error is returned as is; a reply
// that does not parse still returns 0 with the word at 0.
int Application::ReadBiosWord(uint16_t* word) {
  *word = 0;
  const driver::BiosDataBytes in = driver::BuildBiosDataRequest();
  driver::BiosDataBytes out{};
  if (const int error = driver_->SendRequest(driver::GET_BIOS_DATA, in, out); error != 0) return error;
  if (const auto block = driver::ParseBiosData(out)) *word = block->status;
  return 0;
}

// Behaves like do_get_DockPresent, but first refuses a null pointer.
Status Application::get_DockPresent(int32_t* value) {
  if (value == nullptr) return E_POINTER;
  uint16_t word = 0;
  const int error = ReadBiosWord(&word);
  dockPresent_ = error == 0 && driver::IsDocked(word) ? 1 : 0;
  *value = dockPresent_;
  return error == 0 ? S_OK : static_cast<Status>(error);
}

// Like do_get_MJSense, it ignores the read error once the pointer has been checked.
Status Application::get_MJSense(int16_t* value) {
  if (value == nullptr) return E_POINTER;
  uint16_t word = 0;
  ReadBiosWord(&word);
  *value = static_cast<int16_t>(word);
  return S_OK;
}

}  // namespace vexosrv
