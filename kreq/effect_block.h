// One effect parameter block of the driver as an object holds it: the 12-byte
// header (size, effect, stage, flags) and the effect's fields, exactly as the
// driver last gave it, so a write sends back untouched bytes unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "automation/status.h"
#include "driver/interface_brivanor_driver.h"

namespace kreq {

class EffectBlock {
 public:
  explicit EffectBlock(std::unique_ptr<driver::CInterfaceBrivanorDriver> driver);
  ~EffectBlock();

  // A new block of `size` zero bytes with its header set.
  void Reset(uint16_t effect, uint16_t stage, uint32_t size);
  bool empty() const { return bytes_.empty(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Reads the block from the driver with `code` (the plug-in read by default). A
  // failed request answers its system status; a reply of another size E_FAIL; the
  // block stays as it was in both cases. Before Reset: E_UNEXPECTED.
  automation::Status Fetch(uint32_t code);
  automation::Status Fetch();
  // Sends the whole block with the plug-in write.
  automation::Status Send();

  // Fields; the offset lies inside the block (callers use the layout's offsets).
  uint32_t U32(size_t offset) const;
  void SetU32(size_t offset, uint32_t value);
  float F32(size_t offset) const;
  void SetF32(size_t offset, float value);
  bool Bit(uint32_t bit) const { return (U32(kFlags) & bit) != 0; }
  void SetBit(uint32_t bit, bool on) { SetU32(kFlags, on ? (U32(kFlags) | bit) : (U32(kFlags) & ~bit)); }

  static constexpr size_t kFlags = 8;
  static constexpr uint32_t kBypass = 0x1;

  driver::CInterfaceBrivanorDriver& channel() { return *driver_; }

 private:
  std::unique_ptr<driver::CInterfaceBrivanorDriver> driver_;
  std::vector<uint8_t> bytes_;
};

}  // namespace kreq
