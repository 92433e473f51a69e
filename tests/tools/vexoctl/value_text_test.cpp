/*
 * Checks how vexoctl reads command-line words as typed argument values and prints values back.
 * ParseValue reads a word by the ArgInfo's type code and, for enumerations, by the type library's
 * enumerator names. A refusal returns DISP_E_TYPEMISMATCH with an error text. FormatValue,
 * FormatMember and StatusText go the other way, adding enumerator names, member signatures and
 * status names.
 */
#include "tools/vexoctl/value_text.h"

#include <gtest/gtest.h>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/VexoSrv_enums.h"
#include "VexoSrv/VexoSrv_library.h"

namespace vexoctl {
namespace {

using automation::ArgInfo;
using automation::TypeCode;
using automation::Variant;

// Argument descriptions used as parse and print targets.
constexpr ArgInfo kShort{"lr", TypeCode::Short, "short", false};
constexpr ArgInfo kLong{"value", TypeCode::Long, "long", false};
constexpr ArgInfo kULong{"cookie", TypeCode::ULong, "ulong", false};
constexpr ArgInfo kDouble{"gain", TypeCode::Double, "double", false};
constexpr ArgInfo kText{"message", TypeCode::String, "BSTR", false};
constexpr ArgInfo kObject{"item", TypeCode::Object, "ICodec", false};
// kTerminated and kDock have the Enum type code, and their names come from the type name in their
// third field.
constexpr ArgInfo kTerminated{"eReason", TypeCode::Enum, "eTerminated", false};
constexpr ArgInfo kDock{"value", TypeCode::Enum, "DockType", false};
// The extra last field ties this plain long to an enumeration, so its enumerator names are
// accepted even though its type code is Long.
constexpr ArgInfo kSpeakerConfig{"value", TypeCode::Long, "long", false, "eSpkrConfigs"};

// arg is a reference, so it must outlive the case; the constants it refers to have static storage
// and do.
struct ParseCase {
  const char* text;
  const ArgInfo& arg;
  std::optional<Variant> expected;  // nullopt: refused
};

TEST(ValueTextTest, WordsAreReadByTheMembersTypes) {
  // Hex words are read as 32-bit patterns, so 0xFFFFFFFF gives -1 for a long, while the decimal
  // 2147483648 is out of range and refused.
  const std::vector<ParseCase> cases = {
      {"5", kLong, Variant(int32_t{5})},
      {"-7", kLong, Variant(int32_t{-7})},
      {"0x10", kLong, Variant(int32_t{16})},
      {"0xFFFFFFFF", kLong, Variant(int32_t{-1})},
      {"2147483648", kLong, std::nullopt},
      // Names only where the member holds that enumeration: another's value would
      // mean something else here.
      {"kSpkrCfgQuad", kLong, std::nullopt},
      {"kSpkrCfgQuad", kSpeakerConfig, Variant(int32_t{vexosrv::kSpkrCfgQuad})},
      {"7", kSpeakerConfig, Variant(int32_t{7})},
      {"dockBios", kSpeakerConfig, std::nullopt},
      {"kSpkrCfgQuad", kDock, std::nullopt},
      {"jsHeadphone", kTerminated, std::nullopt},
      {"kDriverRestarted", kTerminated, Variant(int32_t{2})},
      {"3", kTerminated, Variant(int32_t{3})},
      {"dockBios", kDock, Variant(int32_t{1})},
      {"noSuchName", kTerminated, std::nullopt},
      {"12abc", kLong, std::nullopt},
      {"", kLong, std::nullopt},
      {"32767", kShort, Variant(int16_t{32767})},
      {"32768", kShort, std::nullopt},
      {"-32768", kShort, Variant(int16_t{-32768})},
      {"4294967295", kULong, Variant(uint32_t{4294967295u})},
      {"-1", kULong, std::nullopt},
      {"4294967296", kULong, std::nullopt},
      {"2.5", kDouble, Variant(2.5)},
      {"loud", kDouble, std::nullopt},
      {"hello world", kText, Variant(std::string("hello world"))},
      {"", kText, Variant(std::string())},
      {"/com/brivanor/VexoSrv/obj/4", kObject, Variant(std::string("/com/brivanor/VexoSrv/obj/4"))},
      {"null", kObject, Variant::NullObject()},
      {"Codecs/0", kObject, std::nullopt},
  };
  // Each success must give the expected variant with S_OK, and each refusal must come with a
  // message.
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + std::string(c.arg.typeName));
    Variant value;
    std::string error;
    const automation::Status status = ParseValue(vexosrv::kTypeLibrary, c.text, c.arg, &value, &error);
    if (c.expected) {
      EXPECT_EQ(status, automation::S_OK) << error;
      EXPECT_EQ(value, *c.expected);
    } else {
      EXPECT_EQ(status, automation::DISP_E_TYPEMISMATCH);
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(ValueTextTest, ARefusedNameSaysWhichNamesFit) {
  Variant value;
  std::string error;
  // A misspelled enumerator name gets a spelling suggestion and also the command that lists the
  // enumeration.
  EXPECT_EQ(ParseValue(vexosrv::kTypeLibrary, "kSpkrCfgQaud", kSpeakerConfig, &value, &error), automation::DISP_E_TYPEMISMATCH);
  EXPECT_NE(error.find("did you mean 'kSpkrCfgQuad'?"), std::string::npos) << error;
  EXPECT_NE(error.find("vexoctl enum eSpkrConfigs"), std::string::npos) << error;
}

TEST(ValueTextTest, ValuesPrintWithTheirEnumeratorNames) {
  // A known enumerator value prints as the number followed by its name; 77 matches no name and
  // prints bare.
  EXPECT_EQ(FormatValue(vexosrv::kTypeLibrary, kSpeakerConfig, Variant(int32_t{5})), "5 (kSpkrCfgQuad)");
  EXPECT_EQ(FormatValue(vexosrv::kTypeLibrary, kTerminated, Variant(int32_t{1})), "1 (kDriverTerminated)");
  // A range marker sharing the value is not the name to show.
  EXPECT_EQ(FormatValue(vexosrv::kTypeLibrary, kDock, Variant(int32_t{0})), "0 (dockNone)");
  EXPECT_EQ(FormatValue(vexosrv::kTypeLibrary, kTerminated, Variant(int32_t{77})), "77");
  // Types without an enumeration print plain numbers, and a null object prints as null.
  EXPECT_EQ(FormatValue(vexosrv::kTypeLibrary, kLong, Variant(int32_t{-4})), "-4");
  EXPECT_EQ(FormatValue(vexosrv::kTypeLibrary, kDouble, Variant(0.25)), "0.25");
  EXPECT_EQ(FormatValue(vexosrv::kTypeLibrary, kObject, Variant::NullObject()), "null");
}

TEST(ValueTextTest, MembersPrintAsTheyAreDeclared) {
  const automation::DispatchTable* application = vexosrv::FindDispatchTable("IApplication");
  ASSERT_NE(application, nullptr);
  // The get_ and put_ prefixes become the kind column. Properties show their type and any
  // enumeration, and methods show their parameters, with out marking output parameters.
  EXPECT_EQ(FormatMember(*application->Find("get_PollingPeriod")), "get    PollingPeriod : long");
  EXPECT_EQ(FormatMember(*application->Find("get_SpkrSetupIDs")),
            "get    SpkrSetupIDs(long Index) : long enum=eSpkrConfigs");
  EXPECT_EQ(FormatMember(*application->Find("Init")), "method Init()");
  EXPECT_EQ(FormatMember(*application->Find("put_SpeakerConfig")), "put    SpeakerConfig : long enum=eSpkrConfigs");
  EXPECT_EQ(FormatMember(*application->Find("LogEventReturnTimestamp")),
            "method LogEventReturnTimestamp(LogID id, long arg1, long arg2, long arg3, long arg4, "
            "out long timestamp)");
  const automation::DispatchTable* point = vexosrv::FindDispatchTable("IConnectionPoint");
  ASSERT_NE(point, nullptr);
  // A method's return type follows a colon after its parameter list.
  EXPECT_EQ(FormatMember(*point->Find("Advise")), "method Advise() : ulong");
}

TEST(ValueTextTest, StatusesPrintByName) {
  // Well-known statuses and the library's own status codes print by name, and an unnamed status
  // prints as eight hex digits.
  EXPECT_EQ(StatusText(vexosrv::kTypeLibrary, automation::E_INVALIDARG), "E_INVALIDARG");
  EXPECT_EQ(StatusText(vexosrv::kTypeLibrary, automation::S_FALSE), "S_FALSE");
  EXPECT_EQ(StatusText(vexosrv::kTypeLibrary, 1627), "kDriverBlockFailed");
  EXPECT_EQ(StatusText(vexosrv::kTypeLibrary, static_cast<automation::Status>(0x80001234u)), "0x80001234");
}

}  // namespace
}  // namespace vexoctl
