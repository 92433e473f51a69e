/*
 * Lists which properties a preset sets for each owner interface and converts a stored value into
 * the argument for the owner's put. PresetPropertiesOf picks a list by exact interface name.
 * StoredValueName derives the value name from the property's type. PresetArgument turns a stored
 * number or text into a variant of that type, or refuses it. Floats are stored as thousandths.
 */
#include "VexoSrv/controls/preset_properties.h"

#include <array>
#include <cstdint>

namespace vexosrv {

namespace {

// Applied in this order, so a stored Flags, which replaces the whole flags word, overrides the
// type bits set by Type just before it.
constexpr std::array<PresetProperty, 5> kBandProperties{{
    {"Frequency", "Frequency"},
    {"Gain", "Gain"},
    {"Type", "Type"},
    {"Bandwidth", "BandWidth"},
    {"Flags", "Flags"},
}};

constexpr std::array<PresetProperty, 7> kBassProperties{{
    {"SubmixLevel", "SubmixLevel"},
    {"SubmixReturnLevel", "SubmixReturnLevel"},
    {"SubmixEqFreq", "SubmixEqFreq"},
    {"SubmixEqGain", "SubmixEqGain"},
    {"ChanEqFreq", "ChanEqFreq"},
    {"ChanEqGain", "ChanEqGain"},
    {"bBypass", "bBypass"},
}};

bool IsFloat(automation::TypeCode type) {
  return type == automation::TypeCode::Float || type == automation::TypeCode::Double;
}

}  // namespace

std::span<const PresetProperty> PresetPropertiesOf(std::string_view interfaceName) {
  // The name must match exactly; any other interface gets an empty list.
  if (interfaceName == "IEQBand") return kBandProperties;
  if (interfaceName == "IBassMgr") return kBassProperties;
  return {};
}

std::optional<std::string> StoredValueName(const PresetProperty& property, automation::TypeCode type) {
  using automation::TypeCode;
  switch (type) {
    case TypeCode::Short:
    case TypeCode::Long:
    case TypeCode::ULong:
    case TypeCode::Enum:
    case TypeCode::String:
      return std::string(property.stored);
    case TypeCode::Float:
    case TypeCode::Double:
      // For example, "Gain" becomes "Gainx1000".
      return std::string(property.stored) + "x1000";
    default:
      return std::nullopt;
  }
}

std::optional<automation::Variant> PresetArgument(const settings::Value& stored, automation::TypeCode type,
                                                  size_t maxTextBytes) {
  using automation::TypeCode;
  if (type == TypeCode::String) {
    // Text is refused when its stored bytes exceed the limit; the argument is read up to the first
    // terminator.
    if (!stored.IsText() || stored.data.size() > maxTextBytes) return std::nullopt;
    return automation::Variant(stored.TextUpToNul());
  }
  if (!stored.IsNumber()) return std::nullopt;
  const int32_t number = stored.AsNumber();
  if (IsFloat(type)) {
    // For example, 1500 becomes 1.5 and -250 becomes -0.25.
    const double value = number / 1000.0;
    return type == TypeCode::Float ? automation::Variant(static_cast<float>(value)) : automation::Variant(value);
  }
  switch (type) {
    case TypeCode::Short:
      // For example, 70000 (0x11170) keeps 0x1170, which is 4464, and 65535 becomes -1.
      return automation::Variant(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(number) & 0xFFFF)));
    case TypeCode::ULong:
      // The bits are reinterpreted, so a stored -1 becomes 4294967295.
      return automation::Variant(static_cast<uint32_t>(number));
    case TypeCode::Long:
    case TypeCode::Enum:
      return automation::Variant(number);
    default:
      // Any type not handled above gets no argument.
      return std::nullopt;
  }
}

}  // namespace vexosrv
