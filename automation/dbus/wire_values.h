#pragma once

#include <QString>
#include <QVariant>
#include <span>

#include "automation/dispatch_table.h"
#include "automation/variant.h"

namespace automation::dbus {

// The D-Bus type code of a table type: short n, long/enum i, ulong u, float/double d,
// text s, object o.
char WireCode(TypeCode type);
// The signature of the in (or out) arguments of a member, in declared order.
QString WireSignature(std::span<const ArgInfo> args, bool out);

// A value of the wire into a Variant of the table type. Objects are not handled here
// (the caller maps paths to objects); false when the wire value does not fit.
bool FromWire(const QVariant& wire, TypeCode type, Variant* out);
// A non-object Variant onto the wire as the table type says.
QVariant ToWire(const Variant& value, TypeCode type);

}  // namespace automation::dbus
