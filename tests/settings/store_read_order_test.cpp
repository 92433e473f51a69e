/*
 * Parameterized tests fix which settings tree answers a read and which tree takes a write, for
 * each selector. A number case fills some of the user, machine and driver trees directly, then
 * reads through Store. Each tree holds a number only it holds, so the result shows which tree
 * answered. Text cases do the same with a text only each tree holds. Write cases go through Store
 * and then inspect each tree on its own. Selectors 7 and -1, and 5 for writes, name no tree and
 * must fail without touching the output.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/store.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

using testing::SettingsSandbox;

// Each tree holds its own number so a read shows which tree answered.
constexpr int32_t kInUser = 111;
constexpr int32_t kInMachine = 333;
constexpr int32_t kInDriver = 777;
// Preset into the output before each read; finding it unchanged afterwards is how a failed read is
// recognised, which is why no tree may hold this number.
constexpr int32_t kUntouched = 4242;

// Bit flags so that one int can name any set of trees, e.g. kUser | kDriver is 5; the same values
// serve as WriteCase::target.
enum Holds { kUser = 1, kMachine = 2, kDriver = 4 };

struct ReadCase {
  int32_t select;
  int holds;         // which trees hold the value
  int32_t expected;  // kUntouched: the read fails
};

class StoreReadOrder : public ::testing::TestWithParam<ReadCase> {};

// Writes straight into the trees, bypassing Store: the user and machine trees take the full
// Software\\Brivanor path and the driver tree the relative one, so Store's read has to add that
// prefix for user and machine only. An ASSERT failing here returns from Fill alone and the test
// body goes on.
void Fill(Store& store, int holds) {
  if (holds & kUser) {
    ASSERT_TRUE(store.userTree().SetValue("Software\\Brivanor\\JackSense2", "Mode", Value::Number(kInUser)));
  }
  if (holds & kMachine) {
    ASSERT_TRUE(store.machineTree().SetValue("Software\\Brivanor\\JackSense2", "Mode", Value::Number(kInMachine)));
  }
  if (holds & kDriver) {
    ASSERT_TRUE(store.driverTree()->SetValue("JackSense2", "Mode", Value::Number(kInDriver)));
  }
}

TEST_P(StoreReadOrder, FirstTreeHoldingTheValueAnswers) {
  const ReadCase& c = GetParam();
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  Fill(*store, c.holds);

  int32_t number = kUntouched;
  // The last argument, 4, is the byte size of number.
  const int32_t result = store->GetValue(c.select, "JackSense2", "Mode", kTypeNumber, &number, 4);
  EXPECT_EQ(number, c.expected);
  // Success is expected exactly when some tree in the selector's order held the value.
  EXPECT_EQ(result, c.expected == kUntouched ? Store::kFailure : Store::kSuccess);
}

// Rows are selector, trees holding Mode, expected number. With all three trees filled, each
// selector shows its first tree; dropping that tree shows the fallback. For example,
// kSelectUserThenDriver with kMachine | kDriver gives 777 because the machine tree is not in its
// order.
INSTANTIATE_TEST_SUITE_P(AllSelectors, StoreReadOrder,
                         ::testing::Values(
                             // driver only
                             ReadCase{kSelectDriver, kUser | kMachine | kDriver, kInDriver},
                             ReadCase{kSelectDriver, kUser | kMachine, kUntouched},
                             // user only
                             ReadCase{kSelectUser, kUser | kMachine | kDriver, kInUser},
                             ReadCase{kSelectUser, kMachine | kDriver, kUntouched},
                             // user, then driver
                             ReadCase{kSelectUserThenDriver, kUser | kMachine | kDriver, kInUser},
                             ReadCase{kSelectUserThenDriver, kMachine | kDriver, kInDriver},
                             ReadCase{kSelectUserThenDriver, kMachine, kUntouched},
                             // machine only
                             ReadCase{kSelectMachine, kUser | kMachine | kDriver, kInMachine},
                             ReadCase{kSelectMachine, kUser | kDriver, kUntouched},
                             // user, then machine
                             ReadCase{kSelectUserThenMachine, kUser | kMachine | kDriver, kInUser},
                             ReadCase{kSelectUserThenMachine, kMachine | kDriver, kInMachine},
                             ReadCase{kSelectUserThenMachine, kDriver, kUntouched},
                             // no tree at all
                             ReadCase{7, kUser | kMachine | kDriver, kUntouched},
                             ReadCase{-1, kUser | kMachine | kDriver, kUntouched}));

// Text reads follow the same order (the override file plays no part).
struct StringCase {
  int32_t select;
  int holds;
  const char* expected;  // nullptr: the read fails
};

class StoreStringReadOrder : public ::testing::TestWithParam<StringCase> {};

TEST_P(StoreStringReadOrder, FirstTreeHoldingTheTextAnswers) {
  const StringCase& c = GetParam();
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  // Full path as the user and machine trees store it; the driver tree below gets the path without
  // the Software\\Brivanor prefix.
  const std::string key = "Software\\Brivanor\\JackSense2\\PanelLabels";
  if (c.holds & kUser) {
    ASSERT_TRUE(store->userTree().SetValue(key, "Panel0", Value::Text("user")));
  }
  if (c.holds & kMachine) {
    ASSERT_TRUE(store->machineTree().SetValue(key, "Panel0", Value::Text("machine")));
  }
  if (c.holds & kDriver) {
    ASSERT_TRUE(store->driverTree()->SetValue("JackSense2\\PanelLabels", "Panel0", Value::Text("driver")));
  }

  std::string text = "untouched";
  // 64 is the buffer size passed for the text, large enough for every text stored here.
  const int32_t result = store->GetString(c.select, "JackSense2\\PanelLabels", "Panel0", kTypeText, &text, 64);
  // A failed read must leave the string exactly as it was.
  EXPECT_EQ(text, c.expected ? c.expected : "untouched");
  EXPECT_EQ(result, c.expected ? Store::kSuccess : Store::kFailure);
}

// kSelectMachine with kUser | kMachine answering "machine" shows the user tree is skipped for that
// selector even when it holds the text.
INSTANTIATE_TEST_SUITE_P(AllSelectors, StoreStringReadOrder,
                         ::testing::Values(StringCase{kSelectDriver, kUser | kMachine | kDriver, "driver"},
                                           StringCase{kSelectUser, kMachine | kDriver, nullptr},
                                           StringCase{kSelectUserThenDriver, kMachine | kDriver, "driver"},
                                           StringCase{kSelectMachine, kUser | kMachine, "machine"},
                                           StringCase{kSelectUserThenMachine, kUser | kMachine, "user"},
                                           StringCase{kSelectUserThenMachine, kMachine, "machine"},
                                           StringCase{7, kUser | kMachine | kDriver, nullptr}));

// Where SetValue writes, checked in the trees themselves.
struct WriteCase {
  int32_t select;
  int target;  // 0: nothing is written
};

class StoreWriteTarget : public ::testing::TestWithParam<WriteCase> {};

TEST_P(StoreWriteTarget, OneTreeReceivesTheValue) {
  const WriteCase& c = GetParam();
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  // The key has a subkey below JackSense2, written through Store so the test can see where Store
  // places it.
  const int32_t result = store->SetValue(c.select, "JackSense2\\Jack3", "PinIndex", kTypeNumber, 5, 4);
  EXPECT_EQ(result, c.target ? Store::kSuccess : Store::kFailure);

  // Looks the value up in one tree and yields nullopt when the key is missing, so a tree the write
  // never reached reads as absent.
  const auto readFrom = [](SettingsTree& tree, const char* path) -> std::optional<Value> {
    const auto key = tree.FindKey(path);
    return key ? tree.GetValue(*key, "pinindex") : std::nullopt;
  };
  // The path and value name are given in lower case here, yet the value written in mixed case must
  // be found, so lookups in the user tree ignore case.
  const auto inUser = readFrom(store->userTree(), "software\\brivanor\\jacksense2\\jack3");
  const auto inMachine = readFrom(store->machineTree(), "Software\\Brivanor\\JackSense2\\Jack3");
  const auto inDriver = readFrom(*store->driverTree(), "JackSense2\\Jack3");
  // At most one tree may hold the value, and none when target is 0.
  EXPECT_EQ(inUser.has_value(), c.target == kUser);
  EXPECT_EQ(inMachine.has_value(), c.target == kMachine);
  EXPECT_EQ(inDriver.has_value(), c.target == kDriver);
  // Whichever tree received it must hold the 4-byte number 5.
  for (const auto& v : {inUser, inMachine, inDriver})
    if (v) {
      EXPECT_EQ(*v, Value::Number(5));
    }
}

// The combined selectors write to the user tree alone; 7, 5 and -1 name no tree, so the write
// fails and no tree gets the value.
INSTANTIATE_TEST_SUITE_P(AllSelectors, StoreWriteTarget,
                         ::testing::Values(WriteCase{kSelectDriver, kDriver}, WriteCase{kSelectUser, kUser},
                                           WriteCase{kSelectUserThenDriver, kUser}, WriteCase{kSelectMachine, kMachine},
                                           WriteCase{kSelectUserThenMachine, kUser}, WriteCase{7, 0},
                                           WriteCase{5, 0}, WriteCase{-1, 0}));

}  // namespace
}  // namespace settings
