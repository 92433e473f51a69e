/*
 * Holds the table of wire types, one row per TypeCode, which the edges reach only through TypeOf.
 * Its function pointers carry a value between a caller's Variant, the native form, the travel form
 * and Qt D-Bus's QVariant. toNative and toTravel reuse Variant::to and differ only for float,
 * whose native form is float and travel form double, and for object, which travels as path text.
 * FromQVariant checks the received Qt type before any row's fromQt runs.
 */
#include "automation/wire/wire_types.h"

#include <QDBusObjectPath>
#include <QString>
#include <array>
#include <cstddef>

namespace automation::wire {

namespace {

template <class T>
Variant Zero() {
  // T's default value: 0, 0.0f or an empty string.
  return Variant(T{});
}

Variant Empty() { return {}; }

Variant NullObject() { return Variant::NullObject(); }

template <class T>
Status Convert(const Variant& value, Variant* out) {
  T converted{};
  // On failure *out keeps its old value. On success it holds exactly kind T, so the int32_t 7
  // through Convert<int16_t> becomes the int16_t 7.
  if (Failed(value.to(&converted))) return DISP_E_TYPEMISMATCH;
  *out = Variant(std::move(converted));
  return S_OK;
}

// Void takes no value in either direction.
Status Refuse(const Variant&, Variant*) { return DISP_E_TYPEMISMATCH; }

// An object travels as its path: a path text stays as it is, the null object is "/".
// Live objects are the edges' business (each maps its own objects to paths).
Status PathToTravel(const Variant& value, Variant* out) {
  if (value.kind() == VariantKind::String) {
    const std::string path = value.as<std::string>();
    // A path must start with '/', so "" and "obj/1" are refused.
    if (path.empty() || path[0] != '/') return DISP_E_TYPEMISMATCH;
    *out = Variant(path);
    return S_OK;
  }
  Ref<IDispatch> object;
  // Only a null object passes; a live object, a number or an empty value is refused.
  if (Failed(value.to(&object)) || object) return DISP_E_TYPEMISMATCH;
  *out = Variant(std::string("/"));
  return S_OK;
}

template <class T, class Q>
QVariant NumberToQt(const Variant& value) {
  // as<T> gives T's zero when the value does not convert, so a string sent as a long goes out as
  // 0.
  return QVariant::fromValue<Q>(static_cast<Q>(value.as<T>()));
}

QVariant TextToQt(const Variant& value) { return QString::fromStdString(value.as<std::string>()); }

QVariant PathToQt(const Variant& value) {
  const QString path = QString::fromStdString(value.as<std::string>());
  // Empty text becomes "/", because a D-Bus object path must begin with '/'.
  return QVariant::fromValue(QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path));
}

QVariant Nothing(const Variant&) { return {}; }

template <class T, class Q>
Variant NumberFromQt(const QVariant& value) {
  // FromQVariant has already matched value's type to Q before this runs.
  return Variant(static_cast<T>(value.value<Q>()));
}

Variant TextFromQt(const QVariant& value) { return Variant(value.toString().toStdString()); }

Variant PathFromQt(const QVariant& value) {
  return Variant(value.value<QDBusObjectPath>().path().toStdString());
}

Variant NoValue(const QVariant&) { return {}; }

// Short n, long and enum i, ulong u, float and double d, text s, object o.
constexpr std::array<WireType, 9> kTypes{{
    {TypeCode::Void, 'v', QMetaType(), &Empty, &Refuse, &Refuse, &Nothing, &NoValue},
    {TypeCode::Short, 'n', QMetaType::fromType<short>(), &Zero<int16_t>, &Convert<int16_t>,
     &Convert<int16_t>, &NumberToQt<int16_t, short>, &NumberFromQt<int16_t, short>},
    {TypeCode::Long, 'i', QMetaType::fromType<int>(), &Zero<int32_t>, &Convert<int32_t>,
     &Convert<int32_t>, &NumberToQt<int32_t, int>, &NumberFromQt<int32_t, int>},
    {TypeCode::ULong, 'u', QMetaType::fromType<uint>(), &Zero<uint32_t>, &Convert<uint32_t>,
     &Convert<uint32_t>, &NumberToQt<uint32_t, uint>, &NumberFromQt<uint32_t, uint>},
    {TypeCode::Float, 'd', QMetaType::fromType<double>(), &Zero<float>, &Convert<float>,
     &Convert<double>, &NumberToQt<double, double>, &NumberFromQt<double, double>},
    {TypeCode::Double, 'd', QMetaType::fromType<double>(), &Zero<double>, &Convert<double>,
     &Convert<double>, &NumberToQt<double, double>, &NumberFromQt<double, double>},
    {TypeCode::String, 's', QMetaType::fromType<QString>(), &Zero<std::string>,
     &Convert<std::string>, &Convert<std::string>, &TextToQt, &TextFromQt},
    {TypeCode::Enum, 'i', QMetaType::fromType<int>(), &Zero<int32_t>, &Convert<int32_t>,
     &Convert<int32_t>, &NumberToQt<int32_t, int>, &NumberFromQt<int32_t, int>},
    {TypeCode::Object, 'o', QMetaType::fromType<QDBusObjectPath>(), &NullObject,
     &Convert<Ref<IDispatch>>, &PathToTravel, &PathToQt, &PathFromQt},
}};

// TypeOf indexes kTypes by TypeCode, so row i must carry code i. A TypeCode inserted without a row
// at the same position fails this compile-time check.
constexpr bool RowsInTypeCodeOrder() {
  for (size_t i = 0; i < kTypes.size(); ++i) {
    if (static_cast<size_t>(kTypes[i].code) != i) return false;
  }
  return true;
}
static_assert(RowsInTypeCodeOrder(), "the row of a type is found by its TypeCode");

}  // namespace

const WireType& TypeOf(TypeCode code) {
  const auto index = static_cast<size_t>(code);
  // An out-of-range code falls back to the Void row, which gives 'v' and refuses every conversion.
  return index < kTypes.size() ? kTypes[index] : kTypes[0];
}

std::string Signature(std::span<const ArgInfo> args, bool out) {
  std::string signature;
  for (const ArgInfo& arg : args) {
    // Only arguments whose direction matches `out` count. For in long, out string, in double and
    // out false, the result is "id".
    if (arg.out == out) signature += Letter(arg.type);
  }
  return signature;
}

Variant FromQVariant(TypeCode code, const QVariant& value) {
  const WireType& type = TypeOf(code);
  // Void never travels. A mismatched Qt type, such as an int received where a Short is declared,
  // gives an empty Variant rather than a conversion.
  if (code == TypeCode::Void || value.metaType() != type.qtType) return {};
  return type.fromQt(value);
}

}  // namespace automation::wire
