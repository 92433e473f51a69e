/*
 * Converts between the table's Variant values and the QVariants that Qt's D-Bus layer carries, and
 * builds member signatures from argument lists. Short maps to short, Long and Enum to int, ULong
 * to uint, Float and Double to double, and String to QString.
 */
#include "automation/dbus/wire_values.h"

#include <QDBusObjectPath>

namespace automation::dbus {

char WireCode(TypeCode type) { return WireTypeCode(type); }

// Only the arguments whose direction matches `out` add a code, so both signatures of a member come
// from the same list.
QString WireSignature(std::span<const ArgInfo> args, bool out) {
  QString signature;
  for (const ArgInfo& arg : args) {
    if (arg.out == out) signature += QLatin1Char(WireCode(arg.type));
  }
  return signature;
}

// *out gets the converted value before the type check, so a wire value of another Qt type still
// fills it while the call returns false; Object and Void leave *out untouched.
bool FromWire(const QVariant& wire, TypeCode type, Variant* out) {
  switch (type) {
    case TypeCode::Short:
      *out = Variant(static_cast<int16_t>(wire.value<short>()));
      return wire.metaType().id() == QMetaType::Short;
    case TypeCode::Long:
    case TypeCode::Enum:
      *out = Variant(static_cast<int32_t>(wire.toInt()));
      return wire.metaType().id() == QMetaType::Int;
    case TypeCode::ULong:
      *out = Variant(static_cast<uint32_t>(wire.toUInt()));
      return wire.metaType().id() == QMetaType::UInt;
    case TypeCode::Float:
    case TypeCode::Double:
      *out = Variant(wire.toDouble());
      return wire.metaType().id() == QMetaType::Double;
    case TypeCode::String:
      *out = Variant(wire.toString().toStdString());
      return wire.metaType().id() == QMetaType::QString;
    case TypeCode::Object:
    case TypeCode::Void: break;
  }
  return false;
}

QVariant ToWire(const Variant& value, TypeCode type) {
  switch (type) {
    case TypeCode::Short: return QVariant::fromValue<short>(value.as<int16_t>());
    case TypeCode::Long:
    case TypeCode::Enum: return QVariant::fromValue<int>(value.as<int32_t>());
    case TypeCode::ULong: return QVariant::fromValue<uint>(value.as<uint32_t>());
    case TypeCode::Float:
    case TypeCode::Double: return QVariant::fromValue<double>(value.as<double>());
    case TypeCode::String: return QString::fromStdString(value.as<std::string>());
    case TypeCode::Object: return QVariant::fromValue(QDBusObjectPath("/"));
    case TypeCode::Void: break;
  }
  return {};
}

}  // namespace automation::dbus
