// Where each record of a band-set or band-get request lands in the driver's band
// table. A request of one record whose flags address one band
// (driver/eq_band_address.h) speaks for that band alone, so a program can move
// one band; a longer request is the table from its first band on, each record on
// the slot of its position whatever its flags say.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "driver/command_set.h"

namespace kdrv22a_sim {

// The table slot of every record in order; none when the one record addresses a
// band past the table or the request holds more records than the table.
std::optional<std::vector<size_t>> EqBandSlots(std::span<const driver::EqBandRecord> records, size_t tableSize);

}  // namespace kdrv22a_sim
