// What is plugged into a simulated jack. The sense engine turns it into an
// impedance reading; the plug switch only cares whether it is open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kdrv22a_sim {

enum class DeviceKind {
  kOpen,             // nothing plugged in
  kMicrophone,       // electret capsule behind its bias resistor
  kHeadphone,        // low-impedance load, seen only through the headphone amplifier
  kPoweredSpeakers,  // amplifier input (also an external amplifier's line input)
  kLineSource,       // output of a line-level source (CD player, mixer)
  kOhms,             // a plain resistive load of a given value
  kLooseMicrophone,  // a microphone on a worn plug: noisy, often no result at all
};

struct PluggedDevice {
  DeviceKind kind = DeviceKind::kOpen;
  uint32_t ohms = 0;  // only for kOhms

  bool IsOpen() const { return kind == DeviceKind::kOpen; }
  bool operator==(const PluggedDevice&) const = default;
};

// Accepts "open"/"none", "mic"/"microphone", "headphone"/"headphones",
// "speakers"/"amplifier", "line", "loose", or a number of ohms ("600", "600ohm").
std::optional<PluggedDevice> ParsePluggedDevice(std::string_view text);
std::string PluggedDeviceName(const PluggedDevice& device);

}  // namespace kdrv22a_sim
