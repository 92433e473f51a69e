#pragma once

#include <cstdint>
#include <string_view>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/ref.h"
#include "automation/status.h"

namespace vexosrv {

// What the hardware model needs from its owner. The owner hands it to each codec
// when it makes one, and a codec hands it on to its pins, lines and channels, so
// no model object reaches up to the Application. When the owner is gone, the
// context answers as a codec without a driver would: reads give 0, writes go
// nowhere, lookups find nothing.
class HardwareContext {
 public:
  virtual ~HardwareContext() = default;

  // Whether the owner is still there; the model's settings members fail without it.
  virtual bool HasOwner() const = 0;

  // Bits lowBit..highBit of a register of codec `codecIndex` (page in bits 8..10
  // of `pageRegister`); 0 when nothing can be read.
  virtual uint16_t ReadField(int codecIndex, uint32_t pageRegister, int lowBit, int highBit) = 0;
  // Writes `value` into bits lowBit..highBit, with the driver's extra write flag
  // on the registers that take it.
  virtual void WriteField(int codecIndex, uint32_t pageRegister, uint32_t value, int lowBit, int highBit) = 0;
  // The BIOS status word (jack presence and dock bits): 0, or the driver
  // channel's error number with *word 0.
  virtual int ReadBiosWord(uint16_t* word) = 0;

  // The codec with this index, or null.
  virtual automation::Ref<ICodec> CodecByIndex(int codecIndex) = 0;
  // The board's jacks in jack-index order, or null before there are any.
  virtual automation::Ref<IJacks> Jacks() = 0;
  // The number of the settings key of the jack at `position` ("JackSense2\Jack"
  // number + 1): the position itself unless the stored jack keys have gaps.
  virtual int JackKeyNumber(int position) = 0;

  // A stored number; -1 with *missing set when there is none.
  virtual int32_t ReadSetting(RegistrySelect rs, std::string_view key, std::string_view name, bool* missing) = 0;
  // 0 on success, -1 on failure.
  virtual int32_t WriteSetting(RegistrySelect rs, std::string_view key, std::string_view name, int32_t value) = 0;

  // Raises a trigger at the policy manager; E_UNEXPECTED when there is none.
  virtual automation::Status TriggerPolicy(ePolicyTriggers trigger, int32_t first, int32_t second) = 0;
  // Whether the codec's outputs come from the digital path rather than the analog mixer.
  virtual bool DigitalModel() = 0;
  virtual void SendAlert(eAlertType type, int32_t subType, int32_t flags) = 0;
};

}  // namespace vexosrv
