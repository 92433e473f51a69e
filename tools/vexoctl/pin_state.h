#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/client/remote_object.h"
#include "automation/type_library.h"

namespace vexoctl {

// What the engine's policies left on a jack's pin: the reasons it is muted for,
// and, for a jack configured as microphone or line input, whether the pin is
// open for recording (the active input) or muted. Unset where a read failed.
struct PinState {
  std::optional<int32_t> muteFlags;
  std::optional<bool> inputOpen;
  bool operator==(const PinState&) const = default;
};

// Reads the pin of `jack` (null reads nothing).
PinState ReadPinState(automation::client::RemoteObject* jack, automation::client::RemoteObject* pin);

// The names of the reason bits set in `flags` ("muteHeadphones", ...); a bit
// without a name shows as its number.
std::vector<std::string> MuteReasonNames(const automation::TypeLibrary& library, int32_t flags);
// The same without the common "mute" prefix, joined by "+" ("Headphones+IsInput"),
// "none" for no reason, "-" when unknown.
std::string MuteReasonsText(const automation::TypeLibrary& library, const std::optional<int32_t>& flags);
// "open", "muted", or "" for a jack that is no input (or could not be read).
std::string InputText(const PinState& state);

}  // namespace vexoctl
