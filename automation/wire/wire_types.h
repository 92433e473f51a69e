#pragma once

#include <QMetaType>
#include <QVariant>
#include <span>
#include <string>

#include "automation/dispatch_table.h"
#include "automation/status.h"
#include "automation/variant.h"

namespace automation::wire {

// How one type of the type library is held in process and travels on the bus. The
// table has one row per TypeCode; both edges convert through it. A value has three
// forms: any Variant a caller hands in; its native form, the exact kind a member
// holds (int16_t for short, float for float); its travel form, the kind the bus
// carries (double for float, the object path as text for an object).
struct WireType {
  TypeCode code;
  char letter;       // D-Bus signature letter; 'v' for Void, which never travels
  QMetaType qtType;  // what Qt D-Bus hands over for the letter
  Variant (*zero)();  // the native zero value, as out values carry on failure
  // To the native or travel form; DISP_E_TYPEMISMATCH (and *out untouched) when the
  // value does not convert, as a number out of range or a fraction for an integer.
  Status (*toNative)(const Variant& value, Variant* out);
  Status (*toTravel)(const Variant& value, Variant* out);
  // A value onto the bus, converted as far as it goes (zero when it does not).
  QVariant (*toQt)(const Variant& value);
  // A received value of qtType back to its travel form.
  Variant (*fromQt)(const QVariant& value);
};

const WireType& TypeOf(TypeCode code);

inline char Letter(TypeCode code) { return TypeOf(code).letter; }
inline Variant ZeroValue(TypeCode code) { return TypeOf(code).zero(); }
// The signature of the in (or out) arguments of a member, in declared order.
std::string Signature(std::span<const ArgInfo> args, bool out);
// A received value in its travel form; empty when its D-Bus type is not `code`'s.
Variant FromQVariant(TypeCode code, const QVariant& value);
inline QVariant ToQVariant(TypeCode code, const Variant& value) { return TypeOf(code).toQt(value); }

}  // namespace automation::wire
