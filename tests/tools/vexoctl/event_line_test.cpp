/*
 * Checks the two parts of a vexoctl event line. Timestamp formats a time as local ISO time with
 * milliseconds and the zone offset. EventLine prints one event in text, value or JSON mode.
 * Argument names and enumerator names come from the event's dispatch member and the type library.
 */
#include "tools/vexoctl/event_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/VexoSrv_library.h"

namespace vexoctl {
namespace {

using automation::Variant;

// Timestamp follows the TZ variable, so the test sets two zones in turn. Afterwards it puts the
// caller's TZ back, or unsets it if there was none.
TEST(EventLineTest, TheTimeIsLocalIsoTimeToTheMillisecond) {
  const char* before = std::getenv("TZ");
  // A copy is kept because the pointer from getenv may not survive the later setenv calls.
  const std::optional<std::string> saved = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  // 2026-07-01 12:00:00.042 UTC, summer time in Paris.
  const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1782907200042LL));
  // The same instant shows a two-hour offset here and none in UTC, and the milliseconds are kept
  // in both.
  EXPECT_EQ(Timestamp(when), "2026-07-01T14:00:00.042+02:00");
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(Timestamp(when), "2026-07-01T12:00:00.042+00:00");
  // Restores TZ as it was found; the tzset that follows makes the C library reread it, as after
  // each change above.
  saved ? ::setenv("TZ", saved->c_str(), 1) : ::unsetenv("TZ");
  ::tzset();
}

TEST(EventLineTest, AnEventPrintsInEachMode) {
  const automation::DispatchTable* events = vexosrv::FindDispatchTable("_IVexoSrvCPEvents");
  ASSERT_NE(events, nullptr);
  const automation::DispatchMember* jackChange = events->Find("JackChange");
  const automation::DispatchMember* trace = events->Find("TraceMessage");
  ASSERT_NE(jackChange, nullptr);
  ASSERT_NE(trace, nullptr);
  // Arguments for a jack change: codec 0, jack 4, and a new-device value of 3, which text and JSON
  // also show by its enumerator name.
  const std::vector<Variant> plugged{Variant(int16_t{0}), Variant(int16_t{4}), Variant(int32_t{3})};
  const std::string t = "2026-07-01T12:00:00.042+00:00";
  const auto& library = vexosrv::kTypeLibrary;
  EXPECT_EQ(EventLine(library, OutputMode::kText, t, jackChange, "JackChange", plugged),
            t + " JackChange CodecIndex=0 JackIndex=4 NewDev=3 (jsHeadphone)");
  // Value mode prints the bare values in order, with no names.
  EXPECT_EQ(EventLine(library, OutputMode::kValue, t, jackChange, "JackChange", plugged), t + " JackChange 0 4 3");
  // JSON keeps enumerator names in a separate names object, so args holds only plain numbers.
  EXPECT_EQ(EventLine(library, OutputMode::kJson, t, jackChange, "JackChange", plugged),
            "{\"time\": \"" + t + "\", \"event\": \"JackChange\", \"args\": {\"CodecIndex\": 0, \"JackIndex\": 4, "
            "\"NewDev\": 3}, \"names\": {\"NewDev\": \"jsHeadphone\"}}");
  // A text is quoted and escaped so one event stays one line.
  EXPECT_EQ(EventLine(library, OutputMode::kText, t, trace, "TraceMessage", {Variant("two\nlines")}),
            t + " TraceMessage Message=\"two\\nlines\"");
  // An event the library does not describe still prints what came.
  EXPECT_EQ(EventLine(library, OutputMode::kText, t, nullptr, "Unknown", {Variant(int32_t{7})}), t + " Unknown 7");
}

}  // namespace
}  // namespace vexoctl
