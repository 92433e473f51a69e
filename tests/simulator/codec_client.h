// Talks to a simulated codec the way the engine does: paged register reads and
// writes through the driver channel, masked access with the vendor unlock, and
// the impedance measurement sequence of a pin.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "driver/interface_brivanor_driver.h"
#include "simulator/board.h"
#include "simulator/simulated_device.h"

namespace kdrv22a_sim::testing {

std::string BoardPath(const std::string& name);

class CodecClient {
 public:
  explicit CodecClient(std::shared_ptr<SimulatedDevice> device);

  // reg carries the page in bits 8..10. Return the driver channel's status.
  int Read(int codec, uint16_t reg, uint16_t* value);
  int Write(int codec, uint16_t reg, uint16_t value, bool extraWrite = false);
  uint16_t ReadValue(int codec, uint16_t reg);  // 0 when the read fails

  uint16_t MaskedRead(int codec, uint16_t reg, int lo, int hi);
  uint16_t MaskedWrite(int codec, uint16_t reg, uint16_t value, int lo, int hi);
  void SetBit(int codec, uint16_t reg, int bit, int value) { MaskedWrite(codec, reg, static_cast<uint16_t>(value), bit, bit); }
  int Bit(int codec, uint16_t reg, int bit) { return MaskedRead(codec, reg, bit, bit); }

  // The pin's measurement on the tip with window compensation 1: ohms, or -1
  // for an invalid reading. fullModel selects the kCodecModel09 preamble.
  int32_t MeasureImpedance(int codec, int functionCode) { return MeasureImpedanceOnModel(codec, functionCode, true); }
  int32_t MeasureImpedanceOnModel(int codec, int functionCode, bool fullModel);
  // Raw sense-details value of the last accepted measurement.
  uint16_t lastDetails = 0xFFFF;

  int ReadBiosWord(uint16_t* word);
  driver::CInterfaceBrivanorDriver& channel() { return channel_; }

 private:
  void UnlockIfVendor(int codec, uint16_t reg);
  driver::CInterfaceBrivanorDriver channel_;
};

}  // namespace kdrv22a_sim::testing
