// A GPIO line's level: the AC'97 status bits, the EAPD pin, the VREFOUT pin
// read through the sense logic, and the virtual line on the BIOS presence word.
#include <array>

#include "VexoSrv/hardware/gpio.h"
#include "automation/error_info.h"
#include "automation/status.h"
#include "driver/command_set.h"

namespace vexosrv {

using automation::DISP_E_EXCEPTION;
using automation::E_UNEXPECTED;
using automation::S_OK;
using automation::Status;

namespace {

constexpr int kEapdLevelBit = 15;
constexpr uint32_t kVRefReleased = 2;
constexpr uint32_t kVRefGrounded = 3;
constexpr char kNoPinStateOnX[] = "PinState not supported for gpioX.  Use PinStateEx";

// Presence-word bits of the jack-detect lines a jack of each colour can use,
// in JackColor order.
constexpr std::array<uint16_t, 11> kColorMask = {
    0x42,   // jcBlack
    0x84,   // jcBrown
    0x84,   // jcRed
    0x84,   // jcOrange
    0x108,  // jcYellow
    0x21,   // jcGreen
    0x42,   // jcBlue
    0x210,  // jcViolet
    0x42,   // jcGray
    0x21,   // jcWhite
    0x84,   // jcPink
};

uint16_t LocationMask(AC97JackLocationCode loc) {
  switch (loc) {
    case jlRearPanel:
      return driver::kBiosRearJackMask;
    case jlFrontPanel:
      return driver::kBiosFrontJackMask;
    default:
      return 0;  // the motherboard and the dock have no presence lines
  }
}

uint16_t ColorMask(JackColor color) {
  if (color < MinJackColor || color > MaxJackColor) return 0;
  return kColorMask[static_cast<size_t>(color)];
}

}  // namespace

int GPIO::ReadVRefOutLevel() const {
  const bool selectByValue =
      chipId_ == kCodecModel07 || static_cast<uint32_t>(typeRevId_) == ((uint32_t{kCodecModel06} << 16) | 0x0204u);
  // The comparator answers at once, so the result is read without waiting for
  // the cycle's busy bit.
  if (selectByValue) {
    WriteField(ac97regAnalogTest1, 0, 6, 6);
    WriteField(ac97regFunctionSelect, 0x000A, 0, 15);
    WriteField(ac97regFunctionInfo, 0x0010, 0, 15);
    WriteField(ac97regIntPage, 1, 12, 12);
    return (ReadField(ac97regSenseDetails, 0, 15) >> 9) & 1;
  }
  if (chipId_ == kCodecModel09) {
    WriteField(ac97regFunctionSelect, kfcVRefOut, 1, 4);
    WriteField(ac97regFunctionInfo, 1, 4, 4);
    WriteField(ac97regIntPage, 1, 12, 12);
    return ReadField(ac97regSenseDetails, 8, 12) != 0 ? 1 : 0;
  }
  WriteField(ac97regIntPage, 0x8001, 0, 15);
  WriteField(ac97regFunctionSelect, 0x000A, 0, 15);
  WriteField(ac97regFunctionInfo, 0x0010, 0, 15);
  WriteField(ac97regIntPage, 0x1001, 0, 15);
  return (ReadField(ac97regSenseDetails, 0, 15) >> 9) & 1;
}

Status GPIO::do_get_PinState(int32_t* value) {
  if (input_ == 0 || !available()) {
    *value = pinState_;
    return S_OK;
  }
  int level = 0;
  if (IsStandardLine()) {
    // The hardware applies the line's own inversion through the polarity bit.
    level = ReadField(ac97regGpioPinStatus, bit(), bit()) ^ invertedByMicBias_;
  } else if (name_ == gpioE) {
    level = ReadField(ac97regEAPDAccess, kEapdLevelBit, kEapdLevelBit) ^ inverted_ ^ invertedByMicBias_;
  } else if (name_ == gpioV) {
    level = ReadVRefOutLevel() ^ inverted_ ^ invertedByMicBias_;
  } else {
    return automation::Error(DISP_E_EXCEPTION, kNoPinStateOnX);
  }
  pinState_ = static_cast<int16_t>(level & 1);
  *value = pinState_;
  return S_OK;
}

Status GPIO::do_put_PinState(int32_t value) {
  if (input_ != 0) return E_UNEXPECTED;
  pinState_ = value != 0 ? 1 : 0;
  if (!available()) return S_OK;
  const uint32_t electrical = static_cast<uint32_t>(pinState_ ^ inverted_);
  if (IsStandardLine()) {
    WriteField(ac97regGpioPinStatus, electrical, bit(), bit());
  } else if (name_ == gpioE) {
    WriteField(ac97regEAPDAccess, electrical, kEapdLevelBit, kEapdLevelBit);
  } else if (name_ == gpioV) {
    WriteField(ac97regAnalogSpecial, electrical != 0 ? kVRefReleased : kVRefGrounded, 14, 15);
  } else {
    return automation::Error(DISP_E_EXCEPTION, kNoPinStateOnX);
  }
  return S_OK;
}

Status GPIO::ReadPresence(AC97JackLocationCode loc, JackColor color, int32_t* value) const {
  const uint16_t mask = ColorMask(color) & LocationMask(loc);
  uint16_t word = 0;
  if (const int error = context_->ReadBiosWord(&word); error != 0) return static_cast<Status>(error);
  *value = (mask & word) != 0 ? 1 : 0;
  return S_OK;
}

Status GPIO::do_get_PinStateEx(AC97JackLocationCode loc, JackColor Color, int32_t* value) {
  if (name_ != gpioX || !available()) return get_PinState(value);
  return ReadPresence(loc, Color, value);
}

Status GPIO::do_put_PinStateEx(AC97JackLocationCode, JackColor, int32_t value) {
  if (name_ == gpioX) return automation::Error(DISP_E_EXCEPTION, "put_PinStateEx not implemented yet.");
  return put_PinState(value);
}

}  // namespace vexosrv
