/*
 * Tests PresetMgr::AddSubordinatePresetMgr. A table of link sequences among five managers shows
 * that a link closing a ring of one, two or three managers fails with E_INVALIDARG and an error
 * text, while shared or repeated subordinates are accepted. After each case the module lock count
 * must return to its starting value. A second test checks the name-length and count bounds and the
 * null case.
 */
#include "VexoSrv/controls/preset_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/error_info.h"
#include "automation/module.h"

namespace vexosrv {
namespace {

using automation::MakeRef;
using automation::Ref;

// Managers a..e; `links` are (holder, subordinate) additions made in order, the last
// of which is the one under test.
struct RingCase {
  const char* what;
  std::vector<std::pair<int, int>> links;
  automation::Status last;
};

TEST(PresetMgrTest, AManagerIsNeverPutBelowItselfAndEveryManagerIsFreed) {
  const RingCase cases[] = {
      {"itself", {{0, 0}}, automation::E_INVALIDARG},
      {"a ring of two", {{0, 1}, {1, 0}}, automation::E_INVALIDARG},
      {"a ring of three", {{0, 1}, {1, 2}, {2, 0}}, automation::E_INVALIDARG},
      {"a shared subordinate is no ring", {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, automation::S_OK},
      {"the same subordinate twice", {{0, 1}, {0, 1}}, automation::S_OK},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case's managers live only in the inner block, so once they are destroyed the count must
    // come back to this value; any manager still held alive would leave it different.
    const int32_t before = automation::Module::LockCount();
    {
      std::vector<Ref<PresetMgr>> managers;
      for (int i = 0; i < 5; ++i) managers.push_back(MakeRef<PresetMgr>());
      for (size_t i = 0; i < c.links.size(); ++i) {
        const auto [holder, sub] = c.links[i];
        const automation::Status status =
            managers[holder]->AddSubordinatePresetMgr(managers[sub].get(), "Sub" + std::to_string(i));
        // Every link but the last must succeed to build the graph, and only the last is checked
        // against the case. For a ring of three, a->b and b->c must pass and c->a must fail.
        if (i + 1 < c.links.size()) {
          ASSERT_EQ(status, automation::S_OK);
          continue;
        }
        EXPECT_EQ(status, c.last);
        if (automation::Failed(status)) {
          EXPECT_EQ(automation::TakeErrorInfo(), "A preset manager cannot be its own subordinate");
        }
      }
    }
    // Nothing left holding itself alive.
    EXPECT_EQ(automation::Module::LockCount(), before);
  }
}

TEST(PresetMgrTest, SubordinatesAreBoundedInNumberAndNameLength) {
  const Ref<PresetMgr> holder = MakeRef<PresetMgr>();
  const Ref<PresetMgr> sub = MakeRef<PresetMgr>();
  EXPECT_EQ(holder->AddSubordinatePresetMgr(sub.get(), std::string(PresetMgr::kMaxSubordinateName + 1, 'n')),
            automation::E_INVALIDARG);
  EXPECT_EQ(automation::TakeErrorInfo(), "A subordinate's name is at most 255 bytes");
  EXPECT_EQ(holder->AddSubordinatePresetMgr(sub.get(), std::string(PresetMgr::kMaxSubordinateName, 'n')),
            automation::S_OK);
  // The same sub is added again and again under "Band". Each addition counts toward the limit, so
  // starting from the one already added the loop fills subordinates() to kMaxSubordinates.
  while (holder->subordinates().size() < PresetMgr::kMaxSubordinates) {
    ASSERT_EQ(holder->AddSubordinatePresetMgr(sub.get(), "Band"), automation::S_OK);
  }
  EXPECT_EQ(holder->AddSubordinatePresetMgr(sub.get(), "Band"), automation::E_INVALIDARG);
  EXPECT_EQ(automation::TakeErrorInfo(), "A preset manager holds at most 64 subordinates");
  EXPECT_EQ(holder->subordinates().size(), PresetMgr::kMaxSubordinates);
  EXPECT_EQ(holder->AddSubordinatePresetMgr(nullptr, "Band"), automation::E_POINTER);
}

}  // namespace
}  // namespace vexosrv
