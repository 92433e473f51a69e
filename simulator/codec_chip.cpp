/*
 * Models one codec as four pages of 64 16-bit registers; offsets 0x60..0x7A have a slot per page
 * and all others share page 0's slot. Read, Write and Peek send a few offsets to computed
 * behaviour. 0x54 combines input levels from the CodecSurroundings with stored outputs and sticky
 * latches, and page 0's 0x74 shows the external EAPD pin. A write that sets busy bit 12 of 0x24
 * starts a sense cycle, whose result reaches page 1's 0x6A after a set number of 0x24 reads.
 * PowerOn restores the defaults on construction and on any write to 0x00.
 */
#include "simulator/codec_chip.h"

#include "simulator/codec_ids.h"

namespace kdrv22a_sim {
namespace {

constexpr int kBusyBit = 1 << 12;
constexpr int kSenseEnableBit = 1 << 4;
// A cycle that does not finish in time: outlasts the hundred polls of a
// measurement, then clears before the next one has waited long.
constexpr int kTimeoutReads = 105;

bool Paged(int offset) { return offset >= 0x60 && offset <= 0x7A; }

}  // namespace

CodecChip::CodecChip(const CodecDescription& description, CodecSurroundings* surroundings)
    : description_(description), surroundings_(surroundings) {
  // The model decides which GPIO lines exist: four on models 8 and 9, two on 4, 6 and 7, and none
  // otherwise. gpioMask_ must be set before PowerOn, which writes it into 0x4C and 0x4E.
  switch (ModelNumber()) {
    case 9: case 8: gpioMask_ = 0x000F; break;
    case 7: case 6: case 4: gpioMask_ = 0x0003; break;
    default: gpioMask_ = 0; break;
  }
  PowerOn();
}

int CodecChip::ModelNumber() const { return CodecModelNumber(description_.chipId); }

void CodecChip::PowerOn() {
  // Clearing every page first makes each register not set below read as zero.
  for (auto& page : regs_) page.fill(0);
  auto set = [this](int page, int offset, uint16_t v) { Slot(page, offset) = v; };
  set(0, 0x00, 0x0D50);  // capabilities
  for (int r : {0x02, 0x04, 0x06, 0x1C}) set(0, r, 0x8000);  // outputs muted
  for (int r : {0x0C, 0x0E}) set(0, r, 0x8008);
  for (int r : {0x10, 0x12, 0x14, 0x16, 0x18}) set(0, r, 0x8808);
  set(0, 0x26, 0x000F);  // analog sections ready
  set(0, 0x28, static_cast<uint16_t>(0x0205 | (description_.ac97Level & 3) << 10));
  for (int r : {0x2C, 0x2E, 0x30, 0x32, 0x34}) set(0, r, 0xBB80);  // 48000 Hz
  set(0, 0x36, 0x8080);
  set(0, 0x38, 0x8080);
  set(0, 0x3E, 0x0100);  // GPIO block powered down
  set(0, 0x4C, gpioMask_);  // every line an input
  set(0, 0x4E, gpioMask_);  // not inverted
  set(0, 0x66, 0x0201);  // microphone from pins 21/22, line from pins 23/24
  set(0, 0x6C, description_.revisionCode);
  set(0, 0x7C, kBrivanor);
  set(0, 0x7E, description_.chipId);
  set(1, 0x60, static_cast<uint16_t>((description_.classCode & 0x1F) << 8 | (description_.classRevision & 0xFF)));
  set(1, 0x62, description_.svid);
  set(1, 0x64, description_.ssid);
  set(1, 0x6A, 0xFFFF);
  // Resetting the sense state drops any running measurement, so 0x24 reads idle after a reset.
  stickyLatch_ = 0;
  busyReads_ = 0;
  pendingDetails_ = 0xFFFF;
  pendingAccepted_ = false;
}

uint16_t& CodecChip::Slot(int page, int offset) {
  // E.g. page 1, offset 0x6A gives regs_[1][0x35], while page 1, offset 0x24 gives regs_[0][0x12].
  return regs_[Paged(offset) ? page & 3 : 0][(offset >> 1) & 0x3F];
}

uint16_t CodecChip::SlotValue(int page, int offset) const {
  return regs_[Paged(offset) ? page & 3 : 0][(offset >> 1) & 0x3F];
}

bool CodecChip::IsVendorRegister(int page, int offset) const {
  // Page 0's 0x70 and 0x76 stay writable, so the unlock value can be stored there; the other
  // page-0 offsets from 0x60 to 0x7A need it.
  return page == 0 && offset >= 0x60 && offset != 0x70 && offset != 0x76 && offset < 0x7C;
}

bool CodecChip::IsReadOnly(int page, int offset) const {
  // Writes to these are dropped without a trace; PowerOn fills them through Slot instead.
  if (offset == 0x28 || offset == 0x7C || offset == 0x7E) return true;
  if (page == 0 && offset == 0x6C) return true;
  if (page == 1 && (offset == 0x60 || offset == 0x62 || offset == 0x64 || offset == 0x6A)) return true;
  return false;
}

bool CodecChip::VendorUnlocked() const { return SlotValue(0, 0x70) == kVendorUnlockValue; }

bool CodecChip::GpioPowered() const { return (SlotValue(0, 0x3E) & 0x0100) == 0; }

int CodecChip::LogicalInput(int bit) const {
  if (!GpioPowered()) return 0;
  int level = surroundings_->InputLevel(description_.index, bit) ? 1 : 0;
  // Polarity bit 0 on an input inverts it.
  bool inverted = (SlotValue(0, 0x4E) & (1 << bit)) == 0;
  return inverted ? level ^ 1 : level;
}

uint16_t CodecChip::GpioStatus() const {
  uint16_t config = SlotValue(0, 0x4C);
  uint16_t sticky = SlotValue(0, 0x50);
  uint16_t outputs = SlotValue(0, 0x54);
  uint16_t value = 0;
  for (int bit = 0; bit < 4; ++bit) {
    uint16_t m = static_cast<uint16_t>(1 << bit);
    if (!(gpioMask_ & m)) continue;
    if (config & m) {
      // An input reads 1 while its logical level is up, or while it is sticky and its latch is
      // set, even after the level has fallen.
      bool up = LogicalInput(bit) || ((sticky & m) && (stickyLatch_ & m));
      if (up) value |= m;
    } else if (outputs & m) {
      value |= m;
    }
  }
  return value;
}

void CodecChip::WriteGpioStatus(uint16_t value) {
  uint16_t config = SlotValue(0, 0x4C);
  uint16_t& outputs = Slot(0, 0x54);
  for (int bit = 0; bit < 4; ++bit) {
    uint16_t m = static_cast<uint16_t>(1 << bit);
    if (!(gpioMask_ & m)) continue;
    if (config & m) {
      if (!(value & m)) stickyLatch_ &= static_cast<uint16_t>(~m);  // writing 0 clears a latch
    } else {
      outputs = static_cast<uint16_t>((outputs & ~m) | (value & m));
    }
  }
  // Re-latching after the write means a sticky input whose level is still up is set again at once,
  // so clearing it only holds once the level has fallen.
  RefreshInputs();
}

uint16_t CodecChip::EapdRegister() const {
  uint16_t v = SlotValue(0, 0x74);
  if (!(v & 0x0800)) {  // EAPD pin is an input: bit 15 shows the pin
    v = static_cast<uint16_t>((v & 0x7FFF) | (surroundings_->InputLevel(description_.index, kGpioE) ? 0x8000 : 0));
  }
  return v;
}

std::optional<int> CodecChip::DrivenLevel(int line) const {
  if (line >= 0 && line < 4) {
    uint16_t m = static_cast<uint16_t>(1 << line);
    if (!(gpioMask_ & m) || !GpioPowered() || (SlotValue(0, 0x4C) & m)) return std::nullopt;
    int level = (SlotValue(0, 0x54) & m) ? 1 : 0;
    // Open drain only drives a 1; at 0 the line is released (tristate) and
    // whatever is outside decides.
    bool openDrain = SlotValue(0, 0x4E) & m;
    if (openDrain && !level) return std::nullopt;
    return level;
  }
  if (line == kGpioE) {
    uint16_t v = SlotValue(0, 0x74);
    if (!(v & 0x0800)) return std::nullopt;
    return (v & 0x8000) ? 1 : 0;
  }
  if (line == kGpioV) {
    // Bits 15..14 of 0x6E select the mode; modes 0 and 2 leave the line undriven.
    int mode = SlotValue(0, 0x6E) >> 14;
    if (mode == 3) return 0;  // grounded
    if (mode == 1) return 1;  // reference voltage driven
    return std::nullopt;
  }
  return std::nullopt;
}

int CodecChip::VrefLevel() const {
  auto driven = DrivenLevel(kGpioV);
  if (driven) return *driven;
  return surroundings_->InputLevel(description_.index, kGpioV) ? 1 : 0;
}

void CodecChip::RefreshInputs() {
  uint16_t config = SlotValue(0, 0x4C);
  uint16_t sticky = SlotValue(0, 0x50);
  for (int bit = 0; bit < 4; ++bit) {
    uint16_t m = static_cast<uint16_t>(1 << bit);
    // Apart from PowerOn, only writing 0 to that bit of 0x54 clears a latch; this function only
    // sets latches.
    if ((gpioMask_ & m) && (config & m) && (sticky & m) && LogicalInput(bit)) stickyLatch_ |= m;
  }
}

int CodecChip::HeadphoneDrivePin() const {
  switch (ModelNumber()) {
    case 9: case 8: {
      // On models 8 and 9 the low two bits of 0x68 choose the pin group: 1 gives 0, 2 gives 1, and
      // 0 or 3 give -1.
      int state = SlotValue(0, 0x68) & 3;
      return state == 1 ? 0 : state == 2 ? 1 : -1;
    }
    case 7: case 6: case 4:
      return 1;  // the headphone output has its amplifier wired in
    default:
      return -1;
  }
}

bool CodecChip::CanSense(int functionCode) const {
  switch (ModelNumber()) {
    case 9:
      return functionCode == 0 || functionCode == 1 || functionCode == 2 || functionCode == 5 ||
             functionCode == 7;
    case 7:
      return functionCode >= 0 && functionCode <= 2;
    case 6:
      return description_.revisionCode == 0x0204 && functionCode >= 0 && functionCode <= 2;
    default:
      return false;
  }
}

bool CodecChip::SelectsVrefComparator(uint16_t select) const {
  // Model 9 looks only at the function-code field (bits 4..1), so 0x001A and 0x001B both select
  // the comparator; other models need exactly 0x000A.
  if (ModelNumber() == 9) return ((select >> 1) & 0x0F) == 13;
  return select == 0x000A;
}

void CodecChip::StartSenseCycle() {
  uint16_t select = SlotValue(1, 0x66);
  if (SelectsVrefComparator(select)) {
    // The comparator answers at once, whether or not a measurement runs.
    Slot(1, 0x6A) = VrefLevel() ? 0x0200 : 0x0000;
    return;
  }
  // A start while a cycle is busy is ignored, and the running cycle keeps its pending result.
  if (busyReads_ > 0) return;  // a measurement is already running
  bool enabled = SlotValue(1, 0x68) & kSenseEnableBit;
  busyReads_ = surroundings_->BusyReads();
  int functionCode = (select >> 1) & 0x0F;
  int tipRing = select & 1;
  // A cycle that is disabled, or aimed at a pin group this model cannot sense, still reports busy
  // for the configured reads, then leaves 0xFFFF and clears the enable bit.
  if (enabled && CanSense(functionCode)) {
    SenseOutcome outcome = surroundings_->Measure(description_.index, functionCode, tipRing);
    pendingDetails_ = outcome.details;
    pendingAccepted_ = true;
    if (outcome.timeout) busyReads_ = kTimeoutReads;
  } else {
    pendingDetails_ = 0xFFFF;
    pendingAccepted_ = false;
  }
  if (busyReads_ == 0) CompleteSenseCycle();
}

void CodecChip::CompleteSenseCycle() {
  Slot(1, 0x6A) = pendingDetails_;
  if (!pendingAccepted_) Slot(1, 0x68) &= static_cast<uint16_t>(~kSenseEnableBit);
}

uint16_t CodecChip::Read(int page, int offset) {
  offset &= 0x7E;
  switch (offset) {
    case 0x24: {
      uint16_t v = static_cast<uint16_t>(Slot(page, offset) & ~kBusyBit);
      // Each read of 0x24 while busy counts down; the read that reaches zero still shows busy but
      // completes the cycle, so the next read sees the result.
      if (busyReads_ > 0) {
        v |= kBusyBit;
        if (--busyReads_ == 0) CompleteSenseCycle();
      }
      return v;
    }
    case 0x3E: {
      // Bit 0 of 0x3E is status: it is set while GPIO is powered, that is while bit 8 is clear.
      uint16_t v = static_cast<uint16_t>(SlotValue(0, 0x3E) & ~1);
      return GpioPowered() ? static_cast<uint16_t>(v | 1) : v;
    }
    case 0x54:
      return GpioStatus();
    case 0x74:
      if (page == 0) return EapdRegister();
      break;
    default:
      break;
  }
  return SlotValue(page, offset);
}

uint16_t CodecChip::Peek(int page, int offset) const {
  offset &= 0x7E;
  // Peek shows the busy bit but does not count down, so dumps do not advance a sense cycle.
  if (offset == 0x24) return static_cast<uint16_t>((SlotValue(page, offset) & ~kBusyBit) | (busyReads_ > 0 ? kBusyBit : 0));
  if (offset == 0x54) return GpioStatus();
  if (offset == 0x74 && page == 0) return EapdRegister();
  return SlotValue(page, offset);
}

void CodecChip::Write(int page, int offset, uint16_t value) {
  offset &= 0x7E;
  page &= 3;
  if (IsReadOnly(page, offset)) return;
  if (IsVendorRegister(page, offset) && !VendorUnlocked()) return;
  switch (offset) {
    case 0x00:
      PowerOn();
      return;
    case 0x24:
      Slot(page, offset) = static_cast<uint16_t>(value & ~kBusyBit);
      if (value & kBusyBit) StartSenseCycle();
      return;
    case 0x26:  // the ready bits are status
      Slot(page, offset) = static_cast<uint16_t>((value & 0xFFF0) | 0x000F);
      return;
    case 0x4C: case 0x4E: case 0x50: case 0x52:
      // Bits for lines the model lacks are masked away, and a change of direction, polarity or
      // stickiness may latch an input at once.
      Slot(page, offset) = static_cast<uint16_t>(value & gpioMask_);
      RefreshInputs();
      return;
    case 0x54:
      WriteGpioStatus(value);
      return;
    default:
      Slot(page, offset) = value;
      return;
  }
}

}  // namespace kdrv22a_sim
