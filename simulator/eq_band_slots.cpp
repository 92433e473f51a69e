/*
 * Maps the records of an equalizer band request onto table slots. A single record may name its own
 * band through its flags; otherwise the records take slots by position.
 */
#include "simulator/eq_band_slots.h"

#include "driver/eq_band_address.h"

namespace kdrv22a_sim {

std::optional<std::vector<size_t>> EqBandSlots(std::span<const driver::EqBandRecord> records, size_t tableSize) {
  if (records.size() > tableSize) return std::nullopt;
  std::vector<size_t> slots;
  slots.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    // Flags are consulted only for a one-record request. When EqBandIndexOf finds no band in them,
    // the record goes to slot 0 like any first record.
    const std::optional<uint32_t> band = records.size() == 1 ? driver::EqBandIndexOf(records[i].flags) : std::nullopt;
    const size_t slot = band ? *band : i;
    if (slot >= tableSize) return std::nullopt;
    slots.push_back(slot);
  }
  return slots;
}

}  // namespace kdrv22a_sim
