// A GPIO line's identity, direction, inversion, stickiness and availability.
// Levels and the presence word are in gpio_level.cpp.
#include "VexoSrv/hardware/gpio.h"

#include "automation/status.h"

namespace vexosrv {

using automation::E_INVALIDARG;
using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;
using automation::Status;

namespace {

// Register bits of the EAPD pin used as a line.
constexpr int kEapdOutputEnableBit = 11;
// VREFOUT modes that make the VREFOUT pin an input (released) or an output.
constexpr uint32_t kVRefReleased = 2;
constexpr uint32_t kVRefGrounded = 3;

int16_t PinNumberOf(GpioNames name, AC97CodecID chip) {
  const bool full = chip == kCodecModel09 || chip == kCodecModel08;
  const bool small = chip == kCodecModel06 || chip == kCodecModel07 || chip == kCodecModel04;
  switch (name) {
    case gpio0:
      return full ? 31 : small ? 43 : -1;
    case gpio1:
      return full ? 33 : small ? 44 : -1;
    case gpio2:
      return full ? 34 : -1;
    case gpio3:
      return full ? 45 : -1;
    case gpioE:
      return 47;
    case gpioV:
      return full || chip == kCodecModel06 || chip == kCodecModel07 ? 28 : -1;
    default:
      return -1;
  }
}

}  // namespace

Status GPIO::do_Init(GpioNames Name, int16_t ParentCodecIndex) {
  parent_ = ParentCodecIndex;
  name_ = Name;
  input_ = 1;
  inverted_ = invertedByMicBias_ = sticky_ = tristate_ = 0;
  pinState_ = 0;
  unavailable_ = gpioAvailable;
  if (const Ref<ICodec> codec = context_->CodecByIndex(parent_)) {
    // A codec that cannot tell leaves the line's defaults in place.
    (void)codec->get_ChipID(&chipId_);
    (void)codec->get_TypeRevID(&typeRevId_);
    // The AC'97 lines need the codec's GPIO block powered; every model takes the put.
    if (IsStandardLine()) (void)codec->put_GpioPower(1);
  }
  pinNumber_ = PinNumberOf(name_, chipId_);
  return S_OK;
}

Status GPIO::do_get_ParentCodecIndex(int16_t* value) {
  *value = parent_;
  return S_OK;
}
Status GPIO::do_get_PinNumber(int16_t* value) {
  *value = pinNumber_;
  return S_OK;
}
Status GPIO::do_get_Index(GpioNames* value) {
  *value = name_;
  return S_OK;
}
Status GPIO::do_get_Type(GpioNames* value) {
  *value = name_;
  return S_OK;
}
Status GPIO::do_get_AnalogPinIndex(AC97FunctionCode* value) {
  *value = analogPinIndex_;
  return S_OK;
}

Status GPIO::do_SetAnalogPinIndex(int32_t value) {
  int32_t pins = 0;
  if (const Ref<ICodec> codec = context_->CodecByIndex(parent_)) {
    Ref<IPins> collection;
    if (codec->get_Pins(&collection) == S_OK && collection && automation::Failed(collection->get_Count(&pins))) pins = 0;
  }
  if (value < 0 || value >= pins) return E_INVALIDARG;
  analogPinIndex_ = static_cast<AC97FunctionCode>(value);
  return S_OK;
}

Status GPIO::do_get_Sticky(int32_t* value) {
  if (available()) {
    sticky_ = IsStandardLine() ? static_cast<uint8_t>(ReadField(ac97regGpioPinSticky, bit(), bit()))
                               : 0;
  }
  *value = sticky_;
  return S_OK;
}

Status GPIO::do_put_Sticky(int32_t value) {
  sticky_ = value != 0 ? 1 : 0;
  if (!available()) return S_OK;
  if (!IsStandardLine()) return E_UNEXPECTED;
  WriteField(ac97regGpioPinSticky, static_cast<uint32_t>(value), bit(), bit());
  return S_OK;
}

Status GPIO::do_get_Inverted(int32_t* value) {
  if (!available()) {
    *value = 0;
    return S_OK;
  }
  if (IsStandardLine() && input_ != 0) {
    // On an input the polarity bit is 0 for "inverted".
    inverted_ = ReadField(ac97regGpioPinPolarity, bit(), bit()) == 0 ? 1 : 0;
  }
  *value = inverted_;
  return S_OK;
}

Status GPIO::do_put_Inverted(int32_t value) {
  inverted_ = value != 0 ? 1 : 0;
  // An output's inversion is applied in software whenever its level is written.
  if (available() && IsStandardLine() && input_ != 0) {
    WriteField(ac97regGpioPinPolarity, inverted_ != 0 ? 0 : 1, bit(), bit());
  }
  return S_OK;
}

Status GPIO::do_get_Input(int32_t* value) {
  if (available()) {
    if (IsStandardLine()) {
      input_ = ReadField(ac97regGpioPinConfig, bit(), bit()) != 0 ? 1 : 0;
    } else if (name_ == gpioE) {
      input_ = ReadField(ac97regEAPDAccess, kEapdOutputEnableBit, kEapdOutputEnableBit) == 0 ? 1 : 0;
    }
  }
  *value = input_;
  return S_OK;
}

Status GPIO::do_put_Input(int32_t value) {
  input_ = value != 0 ? 1 : 0;
  if (!available()) return S_OK;
  if (IsStandardLine()) {
    const uint32_t direction = static_cast<uint32_t>(value) & 1u;
    WriteField(ac97regGpioPinConfig, direction, bit(), bit());
    // A new output drives push-pull.
    if (direction == 0) WriteField(ac97regGpioPinPolarity, 0, bit(), bit());
  } else if (name_ == gpioE) {
    WriteField(ac97regEAPDAccess, input_ != 0 ? 0 : 1, kEapdOutputEnableBit, kEapdOutputEnableBit);
  } else if (name_ == gpioV) {
    WriteField(ac97regAnalogSpecial, input_ != 0 ? kVRefReleased : kVRefGrounded, 14, 15);
  }
  return S_OK;
}

Status GPIO::do_get_InvertedByMicBias(int32_t* value) {
  *value = static_cast<int32_t>(invertedByMicBias_);
  return S_OK;
}

Status GPIO::do_put_InvertedByMicBias(int32_t value) {
  invertedByMicBias_ = value != 0 ? 1 : 0;
  return S_OK;
}

Status GPIO::do_get_Unavailable(GpioUnavailable* value) {
  *value = unavailable_;
  return S_OK;
}

Status GPIO::do_put_Unavailable(GpioUnavailable value) {
  unavailable_ = value;
  if (value != gpioAvailable) return S_OK;
  // Back within reach: the direction goes first so the level lands on an output.
  // A line kind that cannot take a setting refuses it, which changes nothing here.
  (void)put_Input(input_);
  (void)put_Inverted(inverted_);
  (void)put_PinState(pinState_);
  (void)put_Sticky(sticky_);
  return S_OK;
}

Status GPIO::do_get_TristateOutput(int32_t* value) {
  *value = static_cast<int32_t>(tristate_ != 0 ? 1 : 0);
  return S_OK;
}

Status GPIO::do_put_TristateOutput(int32_t value) {
  const uint8_t wanted = value != 0 ? 1 : 0;
  if (wanted == tristate_) return S_OK;
  const bool drivesBits = input_ == 0 && IsStandardLine();
  if (wanted != 0) {
    if (drivesBits) {
      // Open drain at level 0 releases the line.
      WriteField(ac97regGpioPinPolarity, 1, bit(), bit());
      WriteField(ac97regGpioPinStatus, 0, bit(), bit());
    }
  } else if (drivesBits) {
    // The level first, so that the line never drives the wrong level.
    WriteField(ac97regGpioPinStatus, static_cast<uint32_t>((pinState_ != 0) ^ (inverted_ != 0)), bit(),
                    bit());
    WriteField(ac97regGpioPinPolarity, 0, bit(), bit());
  }
  tristate_ = wanted;
  return S_OK;
}

Status GPIO::do_get_OutputModeHi(VRefOutMode*) { return S_OK; }
Status GPIO::do_put_OutputModeHi(VRefOutMode) { return S_OK; }
Status GPIO::do_get_OutputModeLo(VRefOutMode*) { return S_OK; }
Status GPIO::do_put_OutputModeLo(VRefOutMode) { return S_OK; }

Status GPIO::do_DebugDump() {
  // The reads refresh the cached settings; their values are not wanted.
  int32_t ignored = 0;
  (void)get_Sticky(&ignored);
  (void)get_Inverted(&ignored);
  (void)get_Input(&ignored);
  return S_OK;
}

}  // namespace vexosrv
