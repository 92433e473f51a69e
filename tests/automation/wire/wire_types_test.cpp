// How each type of the type library travels: the signature letters clients rely on,
// the zero values of failed calls, the conversions both edges make, and the refusal of
// a received value whose D-Bus type is not the declared one.
#include "automation/wire/wire_types.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace automation::wire {
namespace {

// One row per type code: its signature letter, its zero, a value as a member holds it, that value
// on the bus, and the travel form it comes back in.
struct TypeCase {
  TypeCode code;
  char letter;
  Variant zero;
  Variant sent;      // a value as a member holds it
  QVariant onWire;   // how it goes on the bus
  Variant received;  // what comes back from the bus (its travel form)
};

TEST(WireTypesTest, EachTypeTravelsWithItsLetterAndComesBackAsItWent) {
  // Enum travels with 'i', like Long. Float travels as double with 'd', so 0.5f comes back as
  // double 0.5. An object travels as a QDBusObjectPath and comes back as its path text.
  const std::vector<TypeCase> cases = {
      {TypeCode::Short, 'n', Variant(int16_t{0}), Variant(int16_t{-7}), QVariant::fromValue<short>(-7),
       Variant(int16_t{-7})},
      {TypeCode::Long, 'i', Variant(int32_t{0}), Variant(int32_t{70000}), QVariant::fromValue<int>(70000),
       Variant(int32_t{70000})},
      {TypeCode::Enum, 'i', Variant(int32_t{0}), Variant(int32_t{3}), QVariant::fromValue<int>(3),
       Variant(int32_t{3})},
      {TypeCode::ULong, 'u', Variant(uint32_t{0}), Variant(uint32_t{4000000000u}),
       QVariant::fromValue<uint>(4000000000u), Variant(uint32_t{4000000000u})},
      {TypeCode::Float, 'd', Variant(0.0f), Variant(0.5f), QVariant::fromValue<double>(0.5), Variant(0.5)},
      {TypeCode::Double, 'd', Variant(0.0), Variant(2.25), QVariant::fromValue<double>(2.25), Variant(2.25)},
      {TypeCode::String, 's', Variant(std::string()), Variant("text"), QVariant(QStringLiteral("text")),
       Variant("text")},
      {TypeCode::Object, 'o', Variant::NullObject(), Variant("/com/example/obj/3"),
       QVariant::fromValue(QDBusObjectPath(QStringLiteral("/com/example/obj/3"))), Variant("/com/example/obj/3")},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.letter);
    EXPECT_EQ(TypeOf(c.code).code, c.code);
    EXPECT_EQ(Letter(c.code), c.letter);
    EXPECT_EQ(ZeroValue(c.code), c.zero);
    const QVariant wire = ToQVariant(c.code, c.sent);
    // Checked on its own so that the wire value must have the right D-Bus type, not just an equal
    // value.
    EXPECT_EQ(wire.metaType(), c.onWire.metaType());
    EXPECT_EQ(wire, c.onWire);
    EXPECT_EQ(FromQVariant(c.code, wire), c.received);
  }
}

TEST(WireTypesTest, AReceivedValueOfAnotherDBusTypeIsRefused) {
  // One value per distinct Qt type. Crossed with every code, only the value whose type equals the
  // code's qtType may be accepted; for example, Float accepts the double, and Long refuses the
  // short.
  const std::array<QVariant, 6> values = {
      QVariant::fromValue<short>(1), QVariant::fromValue<int>(1),   QVariant::fromValue<uint>(1),
      QVariant::fromValue<double>(1), QVariant(QStringLiteral("/x")),
      QVariant::fromValue(QDBusObjectPath(QStringLiteral("/x")))};
  const std::array<TypeCode, 8> codes = {TypeCode::Short,  TypeCode::Long,   TypeCode::Enum,
                                         TypeCode::ULong,  TypeCode::Float,  TypeCode::Double,
                                         TypeCode::String, TypeCode::Object};
  for (TypeCode code : codes) {
    for (const QVariant& value : values) {
      SCOPED_TRACE(std::string(1, Letter(code)) + " given " + value.metaType().name());
      const bool fits = value.metaType() == TypeOf(code).qtType;
      // Refusal shows as an empty Variant.
      EXPECT_EQ(FromQVariant(code, value).empty(), !fits);
    }
  }
  // Void accepts no value at all.
  EXPECT_TRUE(FromQVariant(TypeCode::Void, QVariant::fromValue<int>(1)).empty());
}

struct ConversionCase {
  const char* what;
  TypeCode code;
  Variant value;
  // `native` picks toNative, which gives the form a member holds; otherwise toTravel, which gives
  // the form that goes on the bus.
  bool native;                    // toNative, else toTravel
  std::optional<Variant> result;  // nullopt: refused
};

TEST(WireTypesTest, ValuesConvertToTheNativeAndTravelKindsOrAreRefused) {
  const std::vector<ConversionCase> cases = {
      {"a long for a short", TypeCode::Short, Variant(int32_t{12}), true, Variant(int16_t{12})},
      {"a short out of range", TypeCode::Short, Variant(int32_t{70000}), true, std::nullopt},
      {"a fraction for a long", TypeCode::Long, Variant(2.5), true, std::nullopt},
      {"a negative ulong", TypeCode::ULong, Variant(int32_t{-1}), false, std::nullopt},
      {"a float is held as float", TypeCode::Float, Variant(0.25), true, Variant(0.25f)},
      {"a float travels as double", TypeCode::Float, Variant(0.25f), false, Variant(0.25)},
      {"text for a number", TypeCode::Double, Variant("1"), false, std::nullopt},
      {"a number for text", TypeCode::String, Variant(int32_t{1}), false, std::nullopt},
      {"an object path", TypeCode::Object, Variant("/a/b"), false, Variant("/a/b")},
      {"the null object travels as /", TypeCode::Object, Variant::NullObject(), false, Variant("/")},
      {"text that is no path", TypeCode::Object, Variant("a/b"), false, std::nullopt},
      {"nothing is void", TypeCode::Void, Variant(int32_t{1}), true, std::nullopt},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Pre-set so that a refusal can be seen to leave the output unchanged.
    Variant out("untouched");
    const WireType& type = TypeOf(c.code);
    const Status status = c.native ? type.toNative(c.value, &out) : type.toTravel(c.value, &out);
    if (c.result) {
      EXPECT_EQ(status, S_OK);
      EXPECT_EQ(out, *c.result);
    } else {
      EXPECT_EQ(status, DISP_E_TYPEMISMATCH);
      EXPECT_EQ(out, Variant("untouched"));
    }
  }
}

TEST(WireTypesTest, SignatureListsTheInOrOutArgumentsInDeclaredOrder) {
  // The flag marks an argument as out. The in arguments are a (short, n) and c (enum, i), giving
  // "ni"; the out arguments are b (object, o) and d (ulong, u), giving "ou".
  const std::array<ArgInfo, 4> args{{{"a", TypeCode::Short, "short", false},
                                     {"b", TypeCode::Object, "IJack", true},
                                     {"c", TypeCode::Enum, "JackSense", false},
                                     {"d", TypeCode::ULong, "ulong", true}}};
  EXPECT_EQ(Signature(args, false), "ni");
  EXPECT_EQ(Signature(args, true), "ou");
  // An empty argument list gives an empty signature.
  EXPECT_EQ(Signature({}, false), "");
}

}  // namespace
}  // namespace automation::wire
