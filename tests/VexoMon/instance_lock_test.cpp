// One lock per session: a second holder of the same session's lock is refused,
// another session's lock is its own, and the session's id never leaves the folder.
#include "VexoMon/instance_lock.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vexomon {
namespace {

TEST(InstanceLockTest, OneHolderPerSessionFile) {
  test_support::TempDir dir("vexomon-lock-");
  const auto file = [&](const char* session) { return dir.path() / InstanceLock::FileName(session); };
  InstanceLock first;
  ASSERT_TRUE(first.Acquire(file("3")));
  InstanceLock second;
  EXPECT_FALSE(second.Acquire(file("3")));
  InstanceLock other;
  EXPECT_TRUE(other.Acquire(file("4")));
  // Let go when the holder ends, as when its process ends.
  { InstanceLock gone; ASSERT_TRUE(gone.Acquire(file("5"))); }
  InstanceLock next;
  EXPECT_TRUE(next.Acquire(file("5")));
  // A file that cannot be opened counts as held elsewhere.
  InstanceLock nowhere;
  EXPECT_FALSE(nowhere.Acquire(dir.path() / "no-such-folder" / InstanceLock::FileName("3")));
}

TEST(InstanceLockTest, TheSessionsIdIsAPlainPartOfTheName) {
  for (const auto& [session, tail] : std::vector<std::pair<std::string, std::string>>{
           {"c2", "-c2.lock"}, {"../x", "-___x.lock"}, {"a/b c", "-a_b_c.lock"}}) {
    const std::string name = InstanceLock::FileName(session);
    EXPECT_EQ(name.rfind("VexoMon-{", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - tail.size()), tail) << name;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace vexomon
