/*
 * Checks FindMember on the IApplication dispatch table. A member found for the asked kind gives no
 * error, and a miss gives one line saying why. A member of the wrong kind, or a read-only
 * property, is named for what it is, along with the command that fits. An unknown name gets a near
 * spelling if there is one, and otherwise a pointer to the members listing.
 */
#include "tools/vexoctl/member_lookup.h"

#include <gtest/gtest.h>

#include "VexoSrv/VexoSrv_dispatch.h"

namespace vexoctl {
namespace {

using automation::MemberKind;

struct LookupCase {
  MemberKind kind;
  std::string name;
  std::string error;  // "" when found
};

// The 'init' case shows that lookup is exact in letter case, while the suggestion still finds
// 'Init'.
TEST(MemberLookupTest, AMissingMemberSaysWhatIsThere) {
  const automation::DispatchTable* application = vexosrv::FindDispatchTable("IApplication");
  ASSERT_NE(application, nullptr);
  const std::vector<LookupCase> cases = {
      {MemberKind::Get, "PollingPeriod", ""},
      {MemberKind::Put, "PollingPeriod", ""},
      {MemberKind::Method, "Init", ""},
      {MemberKind::Put, "DriverPresent", "IApplication.DriverPresent is read-only"},
      {MemberKind::Get, "Init", "IApplication.Init is a method: vexoctl call OBJECT Init [ARG...]"},
      {MemberKind::Method, "PollingPeriod", "IApplication.PollingPeriod is a property: vexoctl get OBJECT PollingPeriod"},
      {MemberKind::Get, "PolingPeriod", "IApplication has no readable property 'PolingPeriod' (did you mean 'PollingPeriod'?)"},
      {MemberKind::Method, "init", "IApplication has no method 'init' (did you mean 'Init'?)"},
      {MemberKind::Get, "Loudness", "IApplication has no readable property 'Loudness' (vexoctl members IApplication lists them)"},
  };
  // Each case checks both outcomes together: a non-null member exactly when no error is expected,
  // and the exact error text.
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const automation::DispatchMember* member = FindMember(*application, c.kind, c.name, &error);
    EXPECT_EQ(member != nullptr, c.error.empty());
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace vexoctl
