/*
 * Tests how Store resolves a selector to its user, machine or driver tree. CreateKey and OpenKey
 * are run for every selector against a fresh sandbox, checking which tree gains or supplies the
 * key. Key handles are then checked: read-only handles, numbers that are never reused, handles
 * dropped when the driver tree is replaced, and handles whose key another connection deleted.
 */
#include <gtest/gtest.h>

#include "settings/store.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

using testing::SettingsSandbox;

// kNone marks a case where no tree is chosen. The other values also serve as bit positions in
// OpenCase::exists.
enum Tree { kNone, kUser, kMachine, kDriver };

// driverTree() returns a pointer while the other two return references, and kNone yields nullptr.
SettingsTree* TreeOf(Store& store, Tree t) {
  switch (t) {
    case kUser: return &store.userTree();
    case kMachine: return &store.machineTree();
    case kDriver: return store.driverTree();
    case kNone: break;
  }
  return nullptr;
}

std::optional<KeyId> FindIn(Store& store, Tree t, const char* key) {
  SettingsTree* tree = TreeOf(store, t);
  // The user and machine trees hold Store keys under a fixed "Software\..." prefix, while the
  // driver tree holds them at its root, so one key name maps to different tree paths.
  return tree->FindKey(t == kDriver ? std::string(key) : std::string("Software\\Brivanor\\") + key);
}

// CreateKey takes the first tree of the selector's order; its handle writes there.
struct CreateCase {
  int32_t select;
  Tree created;
};

class StoreCreateKey : public ::testing::TestWithParam<CreateCase> {};

TEST_P(StoreCreateKey, FirstTreeInOrder) {
  const CreateCase& c = GetParam();
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  // Neither level of the two-level key exists beforehand, so CreateKey has to create the parent as
  // well.
  const auto handle = store->CreateKey(c.select, "JackSense2\\Jack4");
  ASSERT_EQ(handle.has_value(), c.created != kNone);
  for (Tree t : {kUser, kMachine, kDriver})
    EXPECT_EQ(FindIn(*store, t, "JackSense2\\Jack4").has_value(), t == c.created) << "tree " << t;
  if (!handle) return;
  ASSERT_TRUE(store->WriteValue(*handle, "PinIndex", Value::Number(3)));
  // The lower-case lookup and QueryValue with "pinindex" both find what was written as "PinIndex"
  // through the handle.
  const auto key = FindIn(*store, c.created, "jacksense2\\jack4");
  EXPECT_EQ(TreeOf(*store, c.created)->GetValue(*key, "PinIndex"), Value::Number(3));
  EXPECT_EQ(store->QueryValue(*handle, "pinindex"), Value::Number(3));
}

// Selectors that name two trees create in the user tree. 7 is not a selector and yields no handle.
INSTANTIATE_TEST_SUITE_P(AllSelectors, StoreCreateKey,
                         ::testing::Values(CreateCase{kSelectDriver, kDriver}, CreateCase{kSelectUser, kUser},
                                           CreateCase{kSelectUserThenDriver, kUser},
                                           CreateCase{kSelectMachine, kMachine},
                                           CreateCase{kSelectUserThenMachine, kUser}, CreateCase{7, kNone}));

// OpenKey opens only existing keys, in the same order.
struct OpenCase {
  int32_t select;
  int exists;  // bit (1 << Tree) for each tree holding the key
  Tree opened;
};

class StoreOpenKey : public ::testing::TestWithParam<OpenCase> {};

TEST_P(StoreOpenKey, FirstExistingKeyInOrder) {
  const OpenCase& c = GetParam();
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  for (Tree t : {kUser, kMachine, kDriver}) {
    if (!(c.exists & (1 << t))) continue;
    SettingsTree* tree = TreeOf(*store, t);
    // Each tree holding the key stores its own Tree number under "Which", so the value read
    // through the handle tells which tree was opened.
    ASSERT_TRUE(tree->SetValue(t == kDriver ? "Settings" : "Software\\Brivanor\\Settings", "Which",
                               Value::Number(t)));
  }
  // The last argument true requests a read-only handle, as ReadOnlyHandleRefusesWrites confirms.
  const auto handle = store->OpenKey("Settings", c.select, true);
  ASSERT_EQ(handle.has_value(), c.opened != kNone);
  if (handle) {
    EXPECT_EQ(store->QueryValue(*handle, "Which"), Value::Number(c.opened));
  }
  // Nothing was created on the way.
  for (Tree t : {kUser, kMachine, kDriver})
    EXPECT_EQ(FindIn(*store, t, "Settings").has_value(), (c.exists & (1 << t)) != 0) << "tree " << t;
}

// With kSelectUserThenDriver and the key only in the driver and machine trees, the driver copy
// opens. The user tree is tried first and lacks the key, and the machine tree is not in that
// order. 9 is not a selector.
INSTANTIATE_TEST_SUITE_P(
    AllSelectors, StoreOpenKey,
    ::testing::Values(OpenCase{kSelectDriver, 1 << kDriver | 1 << kUser, kDriver},
                      OpenCase{kSelectDriver, 1 << kUser, kNone},
                      OpenCase{kSelectUser, 1 << kUser | 1 << kDriver, kUser},
                      OpenCase{kSelectUserThenDriver, 1 << kDriver | 1 << kMachine, kDriver},
                      OpenCase{kSelectUserThenDriver, 1 << kUser | 1 << kDriver, kUser},
                      OpenCase{kSelectMachine, 1 << kUser, kNone},
                      OpenCase{kSelectUserThenMachine, 1 << kMachine, kMachine},
                      OpenCase{kSelectUserThenMachine, 1 << kUser | 1 << kMachine, kUser},
                      OpenCase{kSelectUserThenMachine, 0, kNone}, OpenCase{9, 1 << kUser, kNone}));

TEST(StoreKeyHandles, ReadOnlyHandleRefusesWrites) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  ASSERT_TRUE(store->CreateKey(kSelectUser, "Settings"));
  const auto readOnly = store->OpenKey("Settings", kSelectUser, true);
  const auto full = store->OpenKey("Settings", kSelectUser, false);
  ASSERT_TRUE(readOnly && full);
  EXPECT_FALSE(store->WriteValue(*readOnly, "V", Value::Number(1)));
  EXPECT_TRUE(store->WriteValue(*full, "V", Value::Number(1)));
  EXPECT_EQ(store->QueryValue(*readOnly, "V"), Value::Number(1));
}

TEST(StoreKeyHandles, HandlesAreDistinctAndCloseOnce) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  const auto a = store->CreateKey(kSelectUser, "A");
  // Creating a key that already exists still succeeds and returns a new handle number.
  const auto b = store->CreateKey(kSelectUser, "A");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_GT(*a, 0);
  EXPECT_EQ(store->OpenKeyCount(), 2u);
  // The second CloseKey on the same number fails, and the closed handle no longer reads.
  EXPECT_TRUE(store->CloseKey(*a));
  EXPECT_FALSE(store->CloseKey(*a));
  EXPECT_FALSE(store->QueryValue(*a, "V"));
  // A later handle never reuses a closed number, so a stale close hits nothing.
  const auto c = store->CreateKey(kSelectUser, "C");
  ASSERT_TRUE(c);
  EXPECT_NE(*c, *a);
  EXPECT_FALSE(store->CloseKey(*a));
  // The two open handles are now b and c.
  EXPECT_EQ(store->OpenKeyCount(), 2u);
}

TEST(StoreKeyHandles, ReplacingTheDriverTreeClosesItsHandles) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  const auto driverKey = store->CreateKey(kSelectDriver, "Settings\\EQ");
  const auto userKey = store->CreateKey(kSelectUser, "Settings");
  ASSERT_TRUE(driverKey && userKey);
  // nullopt removes the driver tree. Its handle then fails both writes and closing, while the user
  // tree's handle keeps working.
  store->SetDriverTree(std::nullopt);
  EXPECT_FALSE(store->WriteValue(*driverKey, "V", Value::Number(1)));
  EXPECT_FALSE(store->CloseKey(*driverKey));
  EXPECT_TRUE(store->WriteValue(*userKey, "V", Value::Number(1)));
}

TEST(StoreKeyHandles, KeyDeletedBehindAHandleFailsCleanly) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  const auto handle = store->CreateKey(kSelectUser, "Gone");
  ASSERT_TRUE(handle);
  // Another program removes the key.
  SettingsTree other(sandbox.userDb(), SettingsTree::Creation::kNever);
  // A second connection to the user file deletes the key the handle points at. The handle then
  // fails writes and reads rather than bringing the key back.
  ASSERT_EQ(other.DeleteTree("Software\\Brivanor\\Gone"), SettingsTree::Outcome::kDone);
  EXPECT_FALSE(store->WriteValue(*handle, "V", Value::Number(1)));
  EXPECT_FALSE(store->QueryValue(*handle, "V"));
}

}  // namespace
}  // namespace settings
