/*
 * Tests Variant. Constructors set the kind, and numeric conversions succeed only when the value
 * fits the target exactly. A mismatch returns DISP_E_TYPEMISMATCH and leaves the target untouched,
 * while as() falls back to the zero value. Strings and objects convert only from their own kind,
 * an object variant holds a reference, and ToString formats each kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "automation/variant.h"
#include "tests/automation/test_interfaces.h"

namespace {

using automation::DISP_E_TYPEMISMATCH;
using automation::Ref;
using automation::S_OK;
using automation::Status;
using automation::Variant;
using automation::VariantKind;

TEST(VariantTest, ConstructorsSetTheKind) {
  struct Case {
    Variant value;
    VariantKind kind;
  };
  const Case cases[] = {
      {Variant(), VariantKind::Empty},
      {Variant(int16_t{1}), VariantKind::Short},
      {Variant(1), VariantKind::Long},
      {Variant(1u), VariantKind::ULong},
      {Variant(1.0f), VariantKind::Float},
      {Variant(1.0), VariantKind::Double},
      {Variant("text"), VariantKind::String},
      {Variant::NullObject(), VariantKind::Object},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.kind(), c.kind) << c.value.ToString();
}

// One row per conversion: the source value, and whether each target takes it.
struct NumericCase {
  const char* what;
  Variant value;
  bool toShort, toLong, toULong, toFloat, toDouble;
};

class NumericConversionTest : public ::testing::TestWithParam<NumericCase> {};

template <class T>
void ExpectConverts(const Variant& v, bool expected, const char* what, const char* target) {
  // Only the status is checked; `out` merely needs somewhere to land.
  T out{};
  const Status s = v.to(&out);
  EXPECT_EQ(s, expected ? S_OK : DISP_E_TYPEMISMATCH) << what << " -> " << target;
}

TEST_P(NumericConversionTest, ConvertsOnlyWhenTheValueFits) {
  const NumericCase& c = GetParam();
  ExpectConverts<int16_t>(c.value, c.toShort, c.what, "short");
  ExpectConverts<int32_t>(c.value, c.toLong, c.what, "long");
  ExpectConverts<uint32_t>(c.value, c.toULong, c.what, "ulong");
  ExpectConverts<float>(c.value, c.toFloat, c.what, "float");
  ExpectConverts<double>(c.value, c.toDouble, c.what, "double");
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumericConversionTest,
    ::testing::Values(
        NumericCase{"small long", Variant(5), true, true, true, true, true},
        NumericCase{"negative long", Variant(-1), true, true, false, true, true},
        NumericCase{"long above short", Variant(40000), false, true, true, true, true},
        NumericCase{"ulong above long", Variant(0x80000000u), false, false, true, true, true},
        NumericCase{"negative short", Variant(int16_t{-3}), true, true, false, true, true},
        NumericCase{"whole double", Variant(7.0), true, true, true, true, true},
        NumericCase{"fraction", Variant(2.5), false, false, false, true, true},
        NumericCase{"huge double", Variant(1e300), false, false, false, false, true},
        NumericCase{"NaN", Variant(std::nan("")), false, false, false, true, true},
        NumericCase{"string", Variant("5"), false, false, false, false, false},
        NumericCase{"empty", Variant(), false, false, false, false, false},
        NumericCase{"object", Variant::NullObject(), false, false, false, false, false}));

TEST(VariantTest, ConvertedValuesAreExact) {
  EXPECT_EQ(Variant(int16_t{-3}).as<int32_t>(), -3);
  // 4294967295 is exactly representable in a double, so the comparison can be exact.
  EXPECT_EQ(Variant(0xFFFFFFFFu).as<double>(), 4294967295.0);
  EXPECT_EQ(Variant(7.0).as<int16_t>(), 7);
  // -2147483648.0 is exactly INT32_MIN, so the lower bound is inclusive.
  EXPECT_EQ(Variant(-2147483648.0).as<int32_t>(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Variant(2.5).as<int32_t>(), 0) << "as() gives the zero value on mismatch";
}

TEST(VariantTest, MismatchLeavesTheTargetAlone) {
  int32_t out = 99;
  EXPECT_EQ(Variant("x").to(&out), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(out, 99);
}

TEST(VariantTest, StringsAndObjectsConvertOnlyFromTheirOwnKind) {
  std::string s;
  EXPECT_EQ(Variant("hello").to(&s), S_OK);
  EXPECT_EQ(s, "hello");
  EXPECT_EQ(Variant(5).to(&s), DISP_E_TYPEMISMATCH);

  Ref<automation::IDispatch> object;
  EXPECT_EQ(Variant::NullObject().to(&object), S_OK);
  EXPECT_FALSE(object);
  // Even the number 0 does not count as a null object.
  EXPECT_EQ(Variant(0).to(&object), DISP_E_TYPEMISMATCH) << "0 is not a null object";
  EXPECT_EQ(Variant("obj").to(&object), DISP_E_TYPEMISMATCH);
}

TEST(VariantTest, ObjectVariantHoldsAReference) {
  automation_test::Thing::live = 0;
  Variant v;
  {
    Ref<automation_test::Thing> thing = automation::MakeRef<automation_test::Thing>(4);
    v = Variant(Ref<automation::IDispatch>(thing));
  }
  // The local Ref is gone, so `v` now holds the only reference keeping the thing alive.
  EXPECT_EQ(automation_test::Thing::live, 1);
  EXPECT_EQ(v.ToString(), "<IThing>");
  // Assigning an empty variant drops the last reference and frees the thing.
  v = Variant();
  EXPECT_EQ(automation_test::Thing::live, 0);
}

TEST(VariantTest, ToString) {
  struct Case {
    Variant value;
    const char* text;
  };
  const Case cases[] = {
      {Variant(), ""},           {Variant(-12), "-12"},
      {Variant(4000000000u), "4000000000"},
      {Variant(0.5f), "0.5"},    {Variant(1.25), "1.25"},
      {Variant("abc"), "abc"},   {Variant::NullObject(), "<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(), c.text);
}

}  // namespace
