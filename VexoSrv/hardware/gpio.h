#pragma once

#include <cstdint>
#include <memory>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/hardware/hardware_context.h"
#include "automation/object.h"

namespace vexosrv {

// One general-purpose I/O line of a codec: the AC'97 lines gpio0..gpio3, the
// EAPD pin (gpioE), the VREFOUT pin (gpioV), or the virtual gpioX read from the
// BIOS jack-presence word. Every setting is cached, so that a line that was out
// of reach (a dock codec away) gets it all back when it becomes available.
class GPIO final : public automation::Object<IGPIO> {
 public:
  explicit GPIO(std::shared_ptr<HardwareContext> context) : context_(std::move(context)) {}

  // --- plain accessors ---
  GpioNames name() const { return name_; }
  int16_t parentCodecIndex() const { return parent_; }
  bool available() const { return unavailable_ == gpioAvailable; }

 protected:
  // --- IGPIO ---
  automation::Status do_get_ParentCodecIndex(int16_t* value) override;
  automation::Status do_get_PinNumber(int16_t* value) override;
  automation::Status do_get_Index(GpioNames* value) override;
  automation::Status do_get_AnalogPinIndex(AC97FunctionCode* value) override;
  automation::Status do_get_Sticky(int32_t* value) override;
  automation::Status do_put_Sticky(int32_t value) override;
  automation::Status do_get_Inverted(int32_t* value) override;
  automation::Status do_put_Inverted(int32_t value) override;
  automation::Status do_get_Input(int32_t* value) override;
  automation::Status do_put_Input(int32_t value) override;
  automation::Status do_get_PinState(int32_t* value) override;
  automation::Status do_put_PinState(int32_t value) override;
  automation::Status do_DebugDump() override;
  automation::Status do_Init(GpioNames Name, int16_t ParentCodecIndex) override;
  automation::Status do_get_Type(GpioNames* value) override;
  automation::Status do_get_InvertedByMicBias(int32_t* value) override;
  automation::Status do_put_InvertedByMicBias(int32_t value) override;
  automation::Status do_get_Unavailable(GpioUnavailable* value) override;
  automation::Status do_put_Unavailable(GpioUnavailable value) override;
  automation::Status do_get_PinStateEx(AC97JackLocationCode loc, JackColor Color, int32_t* value) override;
  automation::Status do_put_PinStateEx(AC97JackLocationCode loc, JackColor Color, int32_t value) override;
  automation::Status do_get_OutputModeHi(VRefOutMode* value) override;
  automation::Status do_put_OutputModeHi(VRefOutMode value) override;
  automation::Status do_get_OutputModeLo(VRefOutMode* value) override;
  automation::Status do_put_OutputModeLo(VRefOutMode value) override;
  automation::Status do_get_TristateOutput(int32_t* value) override;
  automation::Status do_put_TristateOutput(int32_t value) override;
  automation::Status do_SetAnalogPinIndex(int32_t value) override;

 private:
  // gpio0..gpio3: a bit of the AC'97 GPIO registers, numbered like the line.
  bool IsStandardLine() const { return name_ >= gpio0 && name_ <= gpio3; }
  int bit() const { return static_cast<int>(name_); }
  // The VREFOUT pin's level, through the codec's sense logic (gpio_level.cpp).
  int ReadVRefOutLevel() const;
  // The jack-presence word of the driver, for gpioX.
  automation::Status ReadPresence(AC97JackLocationCode loc, JackColor color, int32_t* value) const;
  uint16_t ReadField(uint32_t pageRegister, int lowBit, int highBit) const {
    return context_->ReadField(parent_, pageRegister, lowBit, highBit);
  }
  void WriteField(uint32_t pageRegister, uint32_t value, int lowBit, int highBit) const {
    context_->WriteField(parent_, pageRegister, value, lowBit, highBit);
  }

  std::shared_ptr<HardwareContext> context_;
  int16_t parent_ = 0;
  GpioNames name_ = gpio0;
  int16_t pinNumber_ = -1;
  AC97FunctionCode analogPinIndex_ = kfcUndefined;
  AC97CodecID chipId_ = static_cast<AC97CodecID>(0);
  int32_t typeRevId_ = 0;
  uint8_t input_ = 1;
  uint8_t inverted_ = 0;
  uint8_t invertedByMicBias_ = 0;
  uint8_t sticky_ = 0;
  int16_t pinState_ = 0;
  uint8_t tristate_ = 0;
  GpioUnavailable unavailable_ = gpioAvailable;
};

}  // namespace vexosrv
