// What the board around a codec presents to the codec's pins: the levels on
// its GPIO inputs and the load on a pin that the sense logic measures.
#pragma once

#include <cstdint>

namespace kdrv22a_sim {

struct SenseOutcome {
  uint16_t details = 0xFFFF;  // value of the sense-details register 0x16A
  bool timeout = false;       // the cycle never completes in time
};

class CodecSurroundings {
 public:
  virtual ~CodecSurroundings() = default;
  // Electrical level (0/1) outside the codec on GPIO line `line` (0..5).
  virtual int InputLevel(int codecIndex, int line) const = 0;
  // One sense cycle on pin group `functionCode` (tip or ring).
  virtual SenseOutcome Measure(int codecIndex, int functionCode, int tipRing) = 0;
  // Reads of register 0x24 during which a sense cycle reports busy.
  virtual int BusyReads() const = 0;
};

}  // namespace kdrv22a_sim
