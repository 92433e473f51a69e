/*
 * Converts between jack device names typed on the control command line and PluggedDevice values.
 * ParsePluggedDevice tries the fixed names first, then a resistance in ohms. PluggedDeviceName
 * gives each kind one name back.
 */
#include "simulator/plugged_device.h"

#include <charconv>

namespace kdrv22a_sim {

std::optional<PluggedDevice> ParsePluggedDevice(std::string_view text) {
  struct Name {
    std::string_view text;
    DeviceKind kind;
  };
  static constexpr Name kNames[] = {
      {"open", DeviceKind::kOpen},           {"none", DeviceKind::kOpen},
      {"mic", DeviceKind::kMicrophone},      {"microphone", DeviceKind::kMicrophone},
      {"headphone", DeviceKind::kHeadphone}, {"headphones", DeviceKind::kHeadphone},
      {"speakers", DeviceKind::kPoweredSpeakers},
      {"amplifier", DeviceKind::kPoweredSpeakers},
      {"line", DeviceKind::kLineSource},
      {"loose", DeviceKind::kLooseMicrophone},
  };
  for (const auto& n : kNames) {
    if (n.text == text) return PluggedDevice{n.kind, 0};
  }
  // Traced: "600ohms" drops "ohms" to leave "600", "600ohm" drops "ohm", and a bare "ohms" becomes
  // empty and is rejected below.
  if (text.ends_with("ohms")) text.remove_suffix(4);
  if (text.ends_with("ohm")) text.remove_suffix(3);
  uint32_t ohms = 0;
  // from_chars takes no sign or leading space, and a value beyond 32 bits is an error, so "-5", "
  // 5" and "5000000000" all fail.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ohms);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return PluggedDevice{DeviceKind::kOhms, ohms};
}

std::string PluggedDeviceName(const PluggedDevice& device) {
  switch (device.kind) {
    case DeviceKind::kOpen: return "open";
    case DeviceKind::kMicrophone: return "microphone";
    case DeviceKind::kHeadphone: return "headphone";
    case DeviceKind::kPoweredSpeakers: return "speakers";
    case DeviceKind::kLineSource: return "line";
    case DeviceKind::kOhms: return std::to_string(device.ohms) + "ohm";
    case DeviceKind::kLooseMicrophone: return "loose";
  }
  return "open";
}

}  // namespace kdrv22a_sim
