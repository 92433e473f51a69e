// The equalizer's band table: ten 16-byte records exactly as the driver's band
// requests carry them, shared by the equalizer and all its bands, with the
// defaults a band starts from and those a settings load falls back to.
#pragma once

#include <array>
#include <cstdint>

#include "automation/status.h"
#include "driver/command_set.h"

namespace vexosrv {

class ControlsContext;

inline constexpr int kEqBandCount = 10;

struct EqBandTable {
  std::array<driver::EqBandRecord, kEqBandCount> bands{};
  // On while the equalizer loads its settings: band puts then send at once and save nothing.
  bool loading = false;
};

// Whether `index` names a band of the table (every access checks it first).
constexpr bool IsEqBand(int64_t index) { return index >= 0 && index < kEqBandCount; }
// E_INVALIDARG, saying that `index` is no band.
automation::Status NoSuchEqBand(int64_t index);

// The record a band's Init gives it: gain 0, bandwidth 1, its centre frequency,
// its band bit with 0xFF00, type 1 for the lowest band and 2 for the highest.
driver::EqBandRecord InitialEqBand(int index);

// What a settings load takes for a value that is not stored, by band position.
struct EqLoadDefault {
  int32_t flags;
  int32_t frequencyHz;
  int32_t bandwidthX100;
  int32_t gainX100;
};
const EqLoadDefault& EqLoadDefaultOf(int index);

// The whole table to the driver with the band-set request: 0, or the driver
// channel's error (a missing driver is ENODEV).
int SendEqTable(ControlsContext& context);
// The whole table out and the driver's values back into it with the band-get
// request; the table is left as it was when the request fails.
int FetchEqTable(ControlsContext& context);

}  // namespace vexosrv
