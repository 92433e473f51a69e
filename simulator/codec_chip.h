// One simulated AC'97 codec: its paged register file with power-on defaults,
// the vendor-register lock, the GPIO pins (0x4C..0x54), EAPD (0x74) and
// VREFOUT (0x6E) lines, and the sense engine (0x166, 0x168, 0x16A, busy bit
// 12 of 0x24).
//
// Registers 0x00..0x5E and 0x7C..0x7E are the same on every page; 0x60..0x7A
// exist once per page 0..3.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "simulator/board.h"
#include "simulator/codec_surroundings.h"

namespace kdrv22a_sim {

class CodecChip {
 public:
  CodecChip(const CodecDescription& description, CodecSurroundings* surroundings);

  // Back to power-on defaults (also what a write to register 0x00 does).
  void PowerOn();

  uint16_t Read(int page, int offset);
  void Write(int page, int offset, uint16_t value);
  // The stored value without the side effects of a read (for dumps).
  uint16_t Peek(int page, int offset) const;

  // Level the codec drives on a GPIO line, nullopt while the line is an input
  // (or an open-drain output that is released).
  std::optional<int> DrivenLevel(int line) const;
  // Latches sticky inputs whose level is up; called after anything changes.
  void RefreshInputs();
  // Function code of the pin group that has the headphone amplifier, or -1.
  int HeadphoneDrivePin() const;
  bool VendorUnlocked() const;
  bool SenseBusy() const { return busyReads_ > 0; }
  uint16_t GpioMask() const { return gpioMask_; }

  const CodecDescription& Description() const { return description_; }
  int ModelNumber() const;

 private:
  uint16_t& Slot(int page, int offset);
  uint16_t SlotValue(int page, int offset) const;
  bool IsVendorRegister(int page, int offset) const;
  bool IsReadOnly(int page, int offset) const;
  bool GpioPowered() const;
  int LogicalInput(int bit) const;
  uint16_t GpioStatus() const;
  uint16_t EapdRegister() const;
  void WriteGpioStatus(uint16_t value);
  void StartSenseCycle();
  void CompleteSenseCycle();
  bool CanSense(int functionCode) const;
  bool SelectsVrefComparator(uint16_t select) const;
  int VrefLevel() const;

  CodecDescription description_;
  CodecSurroundings* surroundings_;
  std::array<std::array<uint16_t, 64>, 4> regs_{};
  uint16_t gpioMask_ = 0;
  uint16_t stickyLatch_ = 0;
  int busyReads_ = 0;
  uint16_t pendingDetails_ = 0xFFFF;
  bool pendingAccepted_ = false;
};

}  // namespace kdrv22a_sim
