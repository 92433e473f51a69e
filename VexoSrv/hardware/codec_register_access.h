#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/ref.h"

namespace vexosrv {

// The hardware model's way to its registers and to its codecs: everything goes
// through the process's Application, so a model object created without one
// reads 0 and writes nothing, like a codec without a driver.

// Bits lowBit..highBit of `pageRegister` (page in bits 8..10) on codec `codecIndex`.
uint16_t ReadCodecField(int codecIndex, uint32_t pageRegister, int lowBit, int highBit);
// Writes `value` into bits lowBit..highBit, with the driver's extra write flag
// (the Application passes it on only for the registers that take it).
void WriteCodecField(int codecIndex, uint32_t pageRegister, uint32_t value, int lowBit, int highBit);

// The codec with this index in the Application's Codecs collection, or null.
automation::Ref<ICodec> CodecByIndex(int codecIndex);

}  // namespace vexosrv
