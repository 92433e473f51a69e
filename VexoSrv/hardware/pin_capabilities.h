#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "VexoSrv/VexoSrv_enums.h"

namespace vexosrv {

// What a pin group can do, by function code and codec model.
struct PinCapabilities {
  enum Flag : uint8_t {
    kIsQuorantJack = 1 << 0,
    kHasHeadphoneDrive = 1 << 1,
    kCanSwitchHeadphoneDrive = 1 << 2,
    kHasSplitMute = 1 << 3,
    kHasStereoMicPre = 1 << 4,
    kCanMeasureImpedance = 1 << 5,
  };
  static constexpr uint8_t kAllFlags = 0x3F;

  // Hardware pin numbers of the channels in creation order; 0 ends the list.
  std::array<int16_t, 2> channels{};
  std::string_view name;
  uint8_t flags = 0;

  bool Has(Flag f) const { return (flags & f) != 0; }
  int ChannelCount() const { return channels[0] == 0 ? 0 : (channels[1] == 0 ? 1 : 2); }
};

// The row for a function code on a codec model. An unknown function code gets an
// unpopulated row without channels or flags.
const PinCapabilities& LookUpPinCapabilities(int functionCode, AC97CodecID chip);

}  // namespace vexosrv
