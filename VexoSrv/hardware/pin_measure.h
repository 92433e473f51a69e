#pragma once

#include <cstdint>

namespace vexosrv {

// Ohms of a sense-details value that holds a raw impedance result (type 10 in
// bits 8..12, mantissa in bits 0..5, power of ten in bits 6..7); -1 otherwise.
int32_t DecodeSenseDetails(uint16_t details);

}  // namespace vexosrv
