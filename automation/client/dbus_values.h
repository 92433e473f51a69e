#pragma once

#include <QVariant>

#include "automation/dispatch_table.h"
#include "automation/variant.h"

namespace automation::client {

// A wire-form Variant (exact type, objects as paths) as the QVariant Qt D-Bus sends
// with the signature of `type`.
QVariant ToQVariant(TypeCode type, const Variant& value);

// A received argument back to its wire form; empty when its D-Bus type does not match
// `type`.
Variant FromQVariant(TypeCode type, const QVariant& value);

// The D-Bus signature letter of `type`.
char SignatureOf(TypeCode type);

}  // namespace automation::client
