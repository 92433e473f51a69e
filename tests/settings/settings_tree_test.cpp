#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/key_path.h"
#include "settings/settings_tree.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

using testing::SettingsSandbox;

class SettingsTreeTest : public ::testing::Test {
 protected:
  SettingsSandbox sandbox_;
  // tree_ is declared after sandbox_, so it is built once the sandbox folder exists and destroyed
  // before the sandbox.
  SettingsTree tree_{sandbox_.dir() / "t" / "tree.db", SettingsTree::Creation::kAtOpen};
};

TEST_F(SettingsTreeTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
  ASSERT_TRUE(tree_.SetValue("Software\\Brivanor\\JackSense2", "PollingPeriod", Value::Number(1)));
  // This write differs only in case at every level, so it reaches the same key and overwrites the
  // value. The stored names keep the spelling of the first write.
  ASSERT_TRUE(tree_.SetValue("SOFTWARE\\brivanor\\jacksense2", "POLLINGPERIOD", Value::Number(2)));
  const auto key = tree_.FindKey("software\\BRIVANOR\\JackSense2");
  ASSERT_TRUE(key);
  const auto values = tree_.Values(*key);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "PollingPeriod");
  EXPECT_EQ(values[0].value, Value::Number(2));
  const auto top = tree_.FindKey("");
  ASSERT_EQ(tree_.SubKeys(*top).size(), 1u);
  EXPECT_EQ(tree_.SubKeys(*top)[0].name, "Software");
}

TEST_F(SettingsTreeTest, ValuesKeepTypeAndExactBytes) {
  // The list covers a negative number, text, bytes holding 0 and 0xFF, empty bytes, a raw type 7,
  // and a number-typed value carrying a single byte. Equality after reading shows that type and
  // bytes come back as given.
  const std::vector<Value> values = {Value::Number(-2), Value::Text("Rear Panel"), Value::Bytes({0, 1, 0xFF}),
                                     Value::Bytes({}), Value{7, {1, 2}}, Value{kTypeNumber, {1}}};
  const auto key = tree_.CreateKey("K");
  ASSERT_TRUE(key);
  for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(tree_.SetValue(*key, "v" + std::to_string(i), values[i]));
  // Values written as "v0".."v5" are read back as "V0".."V5", so value names also match regardless
  // of case.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(tree_.GetValue(*key, "V" + std::to_string(i)), values[i]);
}

TEST_F(SettingsTreeTest, PathsSkipEmptyLevels) {
  // Leading, doubled and trailing separators yield no empty names, so only A and B beneath it are
  // created.
  ASSERT_TRUE(tree_.CreateKey("\\A\\\\B\\"));
  EXPECT_TRUE(tree_.FindKey("A\\B"));
  EXPECT_EQ(tree_.FindKey("A\\B"), tree_.FindKey("\\a\\b"));
}

TEST_F(SettingsTreeTest, SubKeysAndValuesEnumerateInNameOrder) {
  for (const char* name : {"b", "C", "a"}) ASSERT_TRUE(tree_.CreateKey(std::string("K\\") + name));
  for (const char* name : {"y", "X", "z"}) ASSERT_TRUE(tree_.SetValue("K", name, Value::Number(0)));
  const auto key = tree_.FindKey("K");
  std::vector<std::string> keys, values;
  for (const auto& k : tree_.SubKeys(*key)) keys.push_back(k.name);
  for (const auto& v : tree_.Values(*key)) values.push_back(v.name);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "C"}));
  EXPECT_EQ(values, (std::vector<std::string>{"X", "y", "z"}));
}

TEST_F(SettingsTreeTest, DeleteValueAndTree) {
  ASSERT_TRUE(tree_.SetValue("A\\B\\C", "v", Value::Number(1)));
  ASSERT_TRUE(tree_.SetValue("A", "keep", Value::Number(2)));
  // "AB" shares its first letter with "A". Its survival below shows that DeleteTree removes a key
  // and its descendants, not every path with that text prefix.
  ASSERT_TRUE(tree_.SetValue("AB", "other", Value::Number(3)));
  const auto c = tree_.FindKey("A\\B\\C");
  // "V" matches "v" regardless of case. A repeated delete reports kMissing, and removing the key's
  // only value leaves the key in place.
  EXPECT_EQ(tree_.DeleteValue(*c, "V"), SettingsTree::Outcome::kDone);
  EXPECT_EQ(tree_.DeleteValue(*c, "V"), SettingsTree::Outcome::kMissing);
  EXPECT_TRUE(tree_.FindKey("A\\B\\C"));

  EXPECT_EQ(tree_.DeleteTree("a\\b"), SettingsTree::Outcome::kDone);
  EXPECT_FALSE(tree_.FindKey("A\\B"));
  // The KeyId taken before the delete no longer names an existing key, so ids of removed
  // descendants do not stay valid.
  EXPECT_FALSE(tree_.KeyExists(*c));
  EXPECT_EQ(tree_.DeleteTree("A\\B"), SettingsTree::Outcome::kMissing);
  EXPECT_EQ(tree_.GetValue(*tree_.FindKey("A"), "keep"), Value::Number(2));
  EXPECT_TRUE(tree_.FindKey("AB"));

  // The root itself stays, emptied.
  ASSERT_TRUE(tree_.SetValue("", "rootValue", Value::Number(4)));
  // Deleting the empty path clears every subkey and value of the root, but the root key itself is
  // still found afterwards.
  EXPECT_EQ(tree_.DeleteTree(""), SettingsTree::Outcome::kDone);
  const auto root = tree_.FindKey("");
  ASSERT_TRUE(root);
  EXPECT_TRUE(tree_.SubKeys(*root).empty());
  EXPECT_TRUE(tree_.Values(*root).empty());
}

TEST_F(SettingsTreeTest, TransactionFailureChangesNothing) {
  ASSERT_TRUE(tree_.SetValue("K", "v", Value::Number(1)));
  // InTransaction returns the callback's result. Returning false rolls back every change made
  // inside it, both the overwritten value and the new key.
  EXPECT_FALSE(tree_.InTransaction([&] {
    EXPECT_TRUE(tree_.SetValue("K", "v", Value::Number(2)));
    EXPECT_TRUE(tree_.CreateKey("New"));
    return false;
  }));
  EXPECT_EQ(tree_.GetValue(*tree_.FindKey("K"), "v"), Value::Number(1));
  EXPECT_FALSE(tree_.FindKey("New"));
}

TEST_F(SettingsTreeTest, TooDeepPathIsRefused) {
  std::string path;
  // The loop runs kMaxKeyDepth + 1 times, giving one level more than allowed; the trailing
  // separator adds no level.
  for (size_t i = 0; i <= kMaxKeyDepth; ++i) path += "k\\";
  EXPECT_FALSE(tree_.CreateKey(path));
  EXPECT_NE(tree_.LastError().find("deeper"), std::string::npos);
}

// Names past the registry's limits are refused where they would be stored, and the
// limits themselves are stored and found.
TEST_F(SettingsTreeTest, OverlongNamesAreRefusedAndNeverFound) {
  // Lengths count as the registry counts them: "é" is one, a note outside the basic
  // plane two.
  std::string longestKey;
  // longestKey holds kMaxKeyNameLength two-byte sequences, twice the limit in bytes, yet it is
  // accepted below, so the limit is not counted in bytes.
  for (size_t i = 0; i < kMaxKeyNameLength; ++i) longestKey += "\xC3\xA9";
  std::string overlongKey;
  for (size_t i = 0; i < (kMaxKeyNameLength + 1) / 2; ++i) overlongKey += "\xF0\x9F\x8E\xB5";
  const std::string longestValue(kMaxValueNameLength, 'v');
  const std::string overlongValue = longestValue + "v";
  ASSERT_TRUE(tree_.SetValue("P\\" + longestKey, longestValue, Value::Number(1)));
  EXPECT_EQ(tree_.ReadValue("P\\" + longestKey, longestValue, false), Value::Number(1));

  struct Case {
    const char* what;
    std::function<bool()> store;
    const char* reason;
  };
  // Each case reaches the length check by a different route: creating the key, creating it
  // implicitly through SetValue by path, and naming a value by path or by KeyId.
  const std::vector<Case> cases = {
      {"a key", [&] { return tree_.CreateKey("P\\" + overlongKey).has_value(); }, "key name longer"},
      {"a value below a new key", [&] { return tree_.SetValue("P\\" + overlongKey, "v", Value::Number(1)); },
       "key name longer"},
      {"a value name", [&] { return tree_.SetValue("P", overlongValue, Value::Number(1)); }, "value name longer"},
      {"a value name by key", [&] { return tree_.SetValue(*tree_.FindKey("P"), overlongValue, Value::Number(1)); },
       "value name longer"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.store()) << c.what;
    EXPECT_NE(tree_.LastError().find(c.reason), std::string::npos) << c.what << ": " << tree_.LastError();
  }
  EXPECT_FALSE(tree_.FindKey("P\\" + overlongKey));
  EXPECT_FALSE(tree_.ReadValue("P\\" + overlongKey, "v", true));
  EXPECT_FALSE(tree_.FindKey("P\\" + overlongKey)) << "a read must not leave an overlong key";
  // P holds only the accepted longest key and no values, so none of the refused writes left
  // anything behind.
  EXPECT_EQ(tree_.SubKeys(*tree_.FindKey("P")).size(), 1u);
  EXPECT_EQ(tree_.Values(*tree_.FindKey("P")).size(), 0u);
}

// Every connection keeps a small page cache, whatever the file grows to.
TEST_F(SettingsTreeTest, ConnectionsKeepASmallPageCache) {
  SqliteConnection raw;
  ASSERT_TRUE(raw.Open(sandbox_.dir() / "cache.db", SqliteConnection::Mode::kCreate, 1000));
  Statement cache(raw, "PRAGMA cache_size");
  ASSERT_EQ(cache.Step(), SQLITE_ROW);
  // A negative SQLite cache_size is a size in KiB rather than in pages, so -256 keeps the cache at
  // 256 KiB whatever the page count.
  EXPECT_EQ(cache.Int(0), -256);
}

TEST_F(SettingsTreeTest, NewFileIsVersionedAndInWalMode) {
  ASSERT_TRUE(tree_.CreateKey("K"));
  SqliteConnection raw;
  // A second connection reads the file header. user_version must equal the schema version the tree
  // writes, and WAL journal mode persists in the file, so a new connection reports it.
  ASSERT_TRUE(raw.Open(tree_.file(), SqliteConnection::Mode::kReadWrite, 1000));
  Statement version(raw, "PRAGMA user_version");
  ASSERT_EQ(version.Step(), SQLITE_ROW);
  EXPECT_EQ(version.Int(0), SettingsTree::kSchemaVersion);
  Statement mode(raw, "PRAGMA journal_mode");
  ASSERT_EQ(mode.Step(), SQLITE_ROW);
  EXPECT_EQ(mode.Text(0), "wal");
}

TEST_F(SettingsTreeTest, UserFoldersArePrivate) {
  ASSERT_TRUE(tree_.CreateKey("K"));
  struct stat st {};
  ASSERT_EQ(::stat(tree_.file().parent_path().c_str(), &st), 0);
  // Only the permission bits are compared: owner read, write and search, nothing for group or
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Two programs incrementing one counter: every increment must survive.
TEST_F(SettingsTreeTest, ConcurrentWritersLoseNothing) {
  constexpr int kPerWriter = 150;
  ASSERT_TRUE(tree_.SetValue("Shared", "Counter", Value::Number(0)));
  // Each round reads the counter and writes it back in one transaction, so a lost update would
  // leave the final count below 2 * kPerWriter. The value named after i under the writer's own
  // subkey records which rounds committed.
  const auto increment = [&](SettingsTree& tree, const std::string& own) {
    for (int i = 0; i < kPerWriter; ++i) {
      ASSERT_TRUE(tree.InTransaction([&] {
        const auto key = tree.FindKey("Shared");
        const auto v = tree.GetValue(*key, "Counter");
        return v && tree.SetValue(*key, "Counter", Value::Number(v->AsNumber() + 1)) &&
               tree.SetValue("Shared\\" + own, "n" + std::to_string(i), Value::Number(i));
      })) << tree.LastError();
    }
  };
  // One writer in another process, one here on its own connection.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child opens its own tree with kNever, since the file already exists. It leaves through
  // _exit with 1 if any expectation failed, skipping the child's copy of destructors and exit
  // handlers, so the parent learns the outcome from the exit status.
  if (child == 0) {
    SettingsTree other(tree_.file(), SettingsTree::Creation::kNever);
    increment(other, "child");
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  // A fresh tree rather than tree_, so the parent's writes go through a connection of their own.
  SettingsTree mine(tree_.file(), SettingsTree::Creation::kNever);
  increment(mine, "parent");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  SettingsTree check(tree_.file(), SettingsTree::Creation::kNever);
  // A third connection checks 2 * 150 = 300 increments and 150 values under each writer's subkey.
  EXPECT_EQ(check.GetValue(*check.FindKey("Shared"), "Counter"), Value::Number(2 * kPerWriter));
  EXPECT_EQ(check.Values(*check.FindKey("Shared\\child")).size(), static_cast<size_t>(kPerWriter));
  EXPECT_EQ(check.Values(*check.FindKey("Shared\\parent")).size(), static_cast<size_t>(kPerWriter));
}

TEST(StoreConcurrency, TwoStoresOnOneFileLoseNoWrites) {
  SettingsSandbox sandbox;
  auto a = sandbox.MakeStore();
  auto b = sandbox.MakeStore();
  std::vector<std::thread> writers;
  // Separate threads, separate connections: the busy timeout absorbs the overlap.
  writers.emplace_back([&] {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a->SetValue(kSelectUser, "A", "n" + std::to_string(i), 4, i, 4), 0);
  });
  writers.emplace_back([&] {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(b->SetValue(kSelectUser, "B", "n" + std::to_string(i), 4, i, 4), 0);
  });
  for (auto& t : writers) t.join();
  // Both keys are read through store a, so b's writes made on its own connection must be visible
  // to a. n starts at -5 so that an untouched output cannot equal any i.
  for (const char* key : {"A", "B"})
    for (int i = 0; i < 100; ++i) {
      int32_t n = -5;
      EXPECT_EQ(a->GetValue(kSelectUser, key, "n" + std::to_string(i), 4, &n, 4), 0);
      EXPECT_EQ(n, i);
    }
}

}  // namespace
}  // namespace settings
