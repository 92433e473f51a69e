/*
 * Reads what the policies left on a jack's pin through remote property gets, and turns mute-reason
 * bit flags into display text. ReadPinState sets PinState fields only where their reads succeed.
 * MuteReasonNames maps each set bit through the eMuteFlags enumeration, and MuteReasonsText and
 * InputText render those results for display.
 */
#include "tools/vexoctl/pin_state.h"

#include "tools/vexoctl/value_text.h"

namespace vexoctl {

namespace {

constexpr int32_t kJsMic = 1;
constexpr int32_t kJsLineIn = 4;
constexpr int32_t kUnmute = 0;

// A failed reply, or one that carries no value, gives nullopt, so the caller leaves the matching
// field unset.
std::optional<int32_t> Number(automation::client::RemoteObject& object, std::string_view property) {
  const automation::client::Reply reply = object.Get(property);
  if (!reply.ok() || reply.values.empty()) return std::nullopt;
  return reply.values.front().as<int32_t>();
}

}  // namespace

PinState ReadPinState(automation::client::RemoteObject* jack, automation::client::RemoteObject* pin) {
  PinState state;
  if (jack == nullptr || pin == nullptr || pin->IsNull()) return state;
  state.muteFlags = Number(*pin, "MuteFlags");
  const std::optional<int32_t> configuration = Number(*jack, "Configuration");
  // A failed Configuration read is nullopt, which matches neither constant, so inputOpen stays
  // unset.
  if (configuration == kJsMic || configuration == kJsLineIn) {
    if (const std::optional<int32_t> mute = Number(*pin, "MicMute")) state.inputOpen = *mute == kUnmute;
  }
  return state;
}

std::vector<std::string> MuteReasonNames(const automation::TypeLibrary& library, int32_t flags) {
  std::vector<std::string> names;
  // Bits are walked from low to high, so names come out in bit order: flags 65 gives the name for
  // 1, then the name for 64.
  for (int bit = 0; bit < 32; ++bit) {
    // The shift is done unsigned so that bit 31 stays defined; the cast back to int32_t keeps the
    // same bit pattern for the lookup.
    const uint32_t value = 1U << bit;
    if ((static_cast<uint32_t>(flags) & value) == 0) continue;
    const std::string_view name = EnumeratorName(library, "eMuteFlags", static_cast<int32_t>(value));
    names.push_back(name.empty() ? std::to_string(value) : std::string(name));
  }
  return names;
}

std::string MuteReasonsText(const automation::TypeLibrary& library, const std::optional<int32_t>& flags) {
  if (!flags) return "-";
  std::string text;
  for (const std::string& name : MuteReasonNames(library, *flags)) {
    // "muteHeadphones" shows as "Headphones"; a number used for an unnamed bit has no prefix and
    // shows unchanged.
    const std::string_view shown = std::string_view(name).starts_with("mute") ? std::string_view(name).substr(4) : name;
    text += (text.empty() ? "" : "+") + std::string(shown);
  }
  return text.empty() ? "none" : text;
}

std::string InputText(const PinState& state) {
  if (!state.inputOpen) return "";
  return *state.inputOpen ? "open" : "muted";
}

}  // namespace vexoctl
