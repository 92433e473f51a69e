/*
 * Converts values between the client's wire-form Variants and the QVariants that Qt D-Bus
 * marshals, in both directions, keyed by the argument's declared TypeCode. ToQVariant picks the Qt
 * type whose D-Bus signature matches the declared type. FromQVariant accepts a received value only
 * when its Qt type is exactly that one, and gives an empty Variant otherwise. Float and Double
 * share one Qt type, as do Long and Enum.
 */
#include "automation/client/dbus_values.h"

#include <QDBusObjectPath>
#include <QString>

namespace automation::client {

QVariant ToQVariant(TypeCode type, const Variant& value) {
  switch (type) {
    case TypeCode::Short: return QVariant::fromValue<short>(value.as<int16_t>());
    case TypeCode::Long:
    case TypeCode::Enum: return QVariant::fromValue<int>(value.as<int32_t>());
    case TypeCode::ULong: return QVariant::fromValue<uint>(value.as<uint32_t>());
    case TypeCode::Float:
    case TypeCode::Double: return QVariant::fromValue<double>(value.as<double>());
    case TypeCode::String: return QString::fromStdString(value.as<std::string>());
    case TypeCode::Object: {
      const QString path = QString::fromStdString(value.as<std::string>());
      // An empty string is not a D-Bus object path, so an empty path goes as "/", the null object.
      return QVariant::fromValue(QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path));
    }
    case TypeCode::Void: break;
  }
  // Void, or any code not listed, gives an invalid QVariant.
  return {};
}

Variant FromQVariant(TypeCode type, const QVariant& value) {
  const int id = value.metaType().id();
  switch (type) {
    case TypeCode::Short:
      // There is no widening or narrowing: a Short argument that arrives as an int gives an empty
      // Variant rather than a truncated number.
      if (id == QMetaType::Short) return Variant(static_cast<int16_t>(value.value<short>()));
      break;
    case TypeCode::Long:
    case TypeCode::Enum:
      if (id == QMetaType::Int) return Variant(static_cast<int32_t>(value.toInt()));
      break;
    case TypeCode::ULong:
      if (id == QMetaType::UInt) return Variant(static_cast<uint32_t>(value.toUInt()));
      break;
    case TypeCode::Float:
    case TypeCode::Double:
      if (id == QMetaType::Double) return Variant(value.toDouble());
      break;
    case TypeCode::String:
      if (id == QMetaType::QString) return Variant(value.toString().toStdString());
      break;
    case TypeCode::Object:
      // Both tests must hold, so a plain string that merely looks like a path is refused.
      if (value.canConvert<QDBusObjectPath>() && id == qMetaTypeId<QDBusObjectPath>()) {
        return Variant(value.value<QDBusObjectPath>().path().toStdString());
      }
      break;
    case TypeCode::Void: break;
  }
  return {};
}

char SignatureOf(TypeCode type) { return WireTypeCode(type); }

}  // namespace automation::client
