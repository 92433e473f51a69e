// Which properties of an owner a preset sets, and how one stored value becomes
// the argument of the owner's put.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "automation/dispatch_table.h"
#include "automation/variant.h"
#include "settings/value.h"

namespace vexosrv {

struct PresetProperty {
  std::string_view member;  // the owner's property ("Bandwidth")
  std::string_view stored;  // its name in a preset ("BandWidth")
};

// The persisted properties of an owner with this main interface, in the order a
// preset applies them; none for an owner that only has subordinates.
std::span<const PresetProperty> PresetPropertiesOf(std::string_view interfaceName);

// The name a property's value has in a preset: the stored name, with "x1000"
// for a float; nothing for a type a preset cannot hold.
std::optional<std::string> StoredValueName(const PresetProperty& property, automation::TypeCode type);

// The put's argument for a stored value of a property of this type: a number
// as is (a short takes its low 16 bits), a float's thousandths divided by 1000,
// text up to its terminator; nothing when the value does not have that form.
std::optional<automation::Variant> PresetArgument(const settings::Value& stored, automation::TypeCode type,
                                                  size_t maxTextBytes);

}  // namespace vexosrv
