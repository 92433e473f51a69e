#pragma once

#include <cstdint>

#include "VexoSrv/VexoSrv_enums.h"

namespace driver {
class CInterfaceBrivanorDriver;
}

namespace vexosrv {

// Codec registers through the driver: paged reads and writes, masked field access
// with the vendor unlock, and the BIOS status word. Every paged access is
// recorded in the event log on the way in and on the way out.
class RegisterAccess {
 public:
  // What the access asks of its owner.
  class Link {
   public:
    // Why codec `codecIndex` cannot be reached now: 0 it can, 1 its dock is away,
    // 2 there is no driver.
    virtual int Unreachable(uint32_t codecIndex) const = 0;
    virtual void Record(LogID id, int32_t a1, int32_t a2, int32_t a3, int32_t a4) = 0;

   protected:
    ~Link() = default;
  };

  // `driver` may be null (nothing answers) and is not owned.
  RegisterAccess(Link& link, driver::CInterfaceBrivanorDriver* driver) : link_(link), driver_(driver) {}

  // The driver goes before the model objects do; from then on nothing answers.
  void ForgetDriver() { driver_ = nullptr; }

  // 0 when nothing can be read.
  uint16_t ReadPaged(uint32_t codecIndex, uint8_t page, uint16_t reg);
  // The value read back after the write; 0 when nothing was written.
  uint16_t WritePaged(uint32_t codecIndex, uint8_t page, uint16_t reg, uint16_t value, bool extraWrite);
  // `pageRegister`: page in bits 8..10, register below. The field is bits
  // lowBit..highBit; `extraWrite` reaches the driver only for the registers that
  // take it. Answers the register as read back.
  uint16_t MaskedWrite(uint32_t codecIndex, uint32_t pageRegister, uint16_t value, int lowBit, int highBit,
                       bool extraWrite);
  uint16_t MaskedRead(uint32_t codecIndex, uint32_t pageRegister, int lowBit, int highBit);
  // 0, or the driver channel's error number with *word 0.
  int ReadBiosWord(uint16_t* word);

 private:
  void UnlockIfVendor(uint32_t codecIndex, uint8_t page, uint16_t reg);

  Link& link_;
  driver::CInterfaceBrivanorDriver* driver_;
};

}  // namespace vexosrv
