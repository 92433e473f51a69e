/*
 * Tests how Store reads and writes single values. Areas covered: the override INI file for number
 * reads, buffer sizes for number and byte values, text sizes counting the NUL, keys left behind by
 * reads, selectors without a driver tree, and the reason a failed write reports. Each test builds
 * a fresh sandbox and stores a value through Store or straight into a tree. It then reads back
 * through Store and checks both the result code and whether the output buffer was touched.
 * Sentinel values in the output (12345, "untouched") show whether a failed read left the buffer
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/key_path.h"
#include "settings/store.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

using testing::SettingsSandbox;

// The override file answers number reads first, for every selector.
struct OverrideCase {
  const char* ini;
  int32_t select;
  int32_t expected;
};

class StoreOverride : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(StoreOverride, NumberReads) {
  const OverrideCase& c = GetParam();
  SettingsSandbox sandbox;
  sandbox.WriteIni(c.ini);
  auto store = sandbox.MakeStore();
  // All three trees hold 333, so any other result can only come from the override file.
  for (int32_t select : {kSelectUser, kSelectMachine, kSelectDriver})
    ASSERT_EQ(store->SetValue(select, "JackSense2", "PollingPeriod", kTypeNumber, 333, 4), Store::kSuccess);

  int32_t number = 0;
  EXPECT_EQ(store->GetValue(c.select, "JackSense2", "PollingPeriod", kTypeNumber, &number, 4), Store::kSuccess);
  EXPECT_EQ(number, c.expected);
}

// Rows are INI text, selector and expected number. Section and entry names match without case,
// with blanks around '=' and CRLF endings. An entry of -1 or an empty entry leaves the tree's 333.
// Text that is not a number reads as 0 and still wins over the tree. An entry in a subsection does
// not count for its parent key.
INSTANTIATE_TEST_SUITE_P(
    Entries, StoreOverride,
    ::testing::Values(
        OverrideCase{"[JackSense2]\nPollingPeriod=500\n", kSelectDriver, 500},
        OverrideCase{"[JackSense2]\nPollingPeriod=500\n", kSelectUser, 500},
        OverrideCase{"[JackSense2]\nPollingPeriod=500\n", kSelectUserThenDriver, 500},
        OverrideCase{"[JackSense2]\nPollingPeriod=500\n", kSelectMachine, 500},
        OverrideCase{"[JackSense2]\nPollingPeriod=500\n", kSelectUserThenMachine, 500},
        OverrideCase{"[jacksense2]\r\n  pollingperiod = 500\r\n", kSelectUser, 500},  // names without case
        OverrideCase{"[JackSense2]\nPollingPeriod=-1\n", kSelectUser, 333},           // -1 is ignored
        OverrideCase{"[JackSense2]\nPollingPeriod=\n", kSelectUser, 333},             // no text: absent
        OverrideCase{"[JackSense2]\nPollingPeriod=fast\n", kSelectUser, 0},           // garbage reads 0
        OverrideCase{"[JackSense2\\Jack1]\nPollingPeriod=500\n", kSelectUser, 333},   // another section
        OverrideCase{"", kSelectUser, 333}));

// Selector 7 reaches no tree, yet the override still answers, so the file is consulted whatever
// the selector names.
TEST(StoreOverride, SelectorWithoutTreesStillReadsTheOverride) {
  SettingsSandbox sandbox;
  sandbox.WriteIni("[JackSense2]\nPollingPeriod=500\n");
  auto store = sandbox.MakeStore();
  int32_t number = 0;
  EXPECT_EQ(store->GetValue(7, "JackSense2", "PollingPeriod", kTypeNumber, &number, 4), Store::kSuccess);
  EXPECT_EQ(number, 500);
}

TEST(StoreOverride, WritesStillGoToTheTreeAndFileChangesAreSeen) {
  SettingsSandbox sandbox;
  sandbox.WriteIni("[JackSense2]\nPollingPeriod=500\n");
  auto store = sandbox.MakeStore();
  ASSERT_EQ(store->SetValue(kSelectUser, "JackSense2", "PollingPeriod", kTypeNumber, 250, 4), Store::kSuccess);
  int32_t number = 0;
  store->GetValue(kSelectUser, "JackSense2", "PollingPeriod", kTypeNumber, &number, 4);
  // The tree now holds 250, but the override entry still wins the read.
  EXPECT_EQ(number, 500);
  const auto key = store->userTree().FindKey("Software\\Brivanor\\JackSense2");
  ASSERT_TRUE(key);
  EXPECT_EQ(store->userTree().GetValue(*key, "PollingPeriod"), Value::Number(250));

  // The new file is longer and has lost the entry, so the next read must see the change and fall
  // back to the tree's 250; a read still using the old contents would give 500.
  sandbox.WriteIni("[Other]\nX=1\n; the entry is gone, and the file is longer than before\n");
  store->GetValue(kSelectUser, "JackSense2", "PollingPeriod", kTypeNumber, &number, 4);
  EXPECT_EQ(number, 250);
}

// Short values fill only the low bytes of a buffer that starts all ones.
struct SizeCase {
  int32_t storedSize;   // bytes of lData stored
  int32_t storedData;
  int32_t readSize;     // cbSize of the read
  bool found;
  int32_t expected;
};

class StoreValueSize : public ::testing::TestWithParam<SizeCase> {};

// Each case stores storedSize low bytes of storedData, then reads with readSize. -255 is
// 0xFFFFFF01: a one-byte value 1 lands in the low byte of an all-ones int, even though number
// started as 12345. So the read sets the whole 4-byte buffer to ones before copying the stored
// bytes. On a miss, 12345 must survive.
TEST_P(StoreValueSize, ReadFillsLowBytes) {
  const SizeCase& c = GetParam();
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  // Only the low storedSize bytes of storedData are kept, e.g. size 1 with 0x1234 stores just
  // 0x34.
  ASSERT_EQ(store->SetValue(kSelectUser, "Settings", "V", kTypeBytes, c.storedData, c.storedSize), Store::kSuccess);
  int32_t number = 12345;
  EXPECT_EQ(store->GetValue(kSelectUser, "Settings", "V", kTypeBytes, &number, c.readSize),
            c.found ? Store::kSuccess : Store::kFailure);
  EXPECT_EQ(number, c.found ? c.expected : 12345);
}

// The last row claims a 64-byte buffer but still gets exactly 7, because the read writes 4 bytes
// at most.
INSTANTIATE_TEST_SUITE_P(Sizes, StoreValueSize,
                         ::testing::Values(SizeCase{1, 1, 1, true, -255},       // one byte 1
                                           SizeCase{1, 0, 1, true, -256},       // one byte 0
                                           SizeCase{1, 0x1234, 4, true, static_cast<int32_t>(0xFFFFFF34u)},  // only the low byte is stored
                                           SizeCase{2, 0x1234, 4, true, static_cast<int32_t>(0xFFFF1234u)},
                                           SizeCase{4, 7, 4, true, 7},
                                           SizeCase{4, -1, 4, true, -1},
                                           SizeCase{0, 7, 4, true, -1},   // an empty value leaves all ones
                                           SizeCase{4, 7, 2, false, 0},   // longer than cbSize: absent
                                           SizeCase{2, 7, 1, false, 0},
                                           SizeCase{4, 7, 64, true, 7}));  // the buffer is 4 bytes whatever is claimed

// Sizes above 4 or below 0 are refused before any key is created, so the failed writes leave no
// Settings key behind.
TEST(StoreValueSize, SetValueRefusesSizesBeyondTheNumber) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  for (int32_t size : {5, 64, -1})
    EXPECT_EQ(store->SetValue(kSelectUser, "Settings", "V", kTypeBytes, 7, size), Store::kFailure) << size;
  EXPECT_FALSE(store->userTree().FindKey("Software\\Brivanor\\Settings"));
}

// The user tree holds 5 bytes, more than the 4-byte read allows, so that value counts as absent.
// The read falls through to the machine tree's 9 instead of failing.
TEST(StoreValueSize, LongerStoredValueIsAbsentEvenWhenAnotherTreeHasIt) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  ASSERT_TRUE(store->userTree().SetValue("Software\\Brivanor\\K", "V", Value::Bytes({1, 2, 3, 4, 5})));
  ASSERT_EQ(store->SetValue(kSelectMachine, "K", "V", kTypeNumber, 9, 4), Store::kSuccess);
  int32_t number = 0;
  EXPECT_EQ(store->GetValue(kSelectUserThenMachine, "K", "V", kTypeNumber, &number, 4), Store::kSuccess);
  EXPECT_EQ(number, 9);
}

struct StringSizeCase {
  size_t textLength;  // stored text without its NUL
  int32_t size;
  bool found;
};

class StoreStringSize : public ::testing::TestWithParam<StringSizeCase> {};

// The size passed to GetString must hold the text and its NUL: 63 characters fit in 64, but 64 do
// not.
TEST_P(StoreStringSize, SizeCountsTheNul) {
  const StringSizeCase& c = GetParam();
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  const std::string stored(c.textLength, 'x');
  ASSERT_TRUE(store->userTree().SetValue("Software\\Brivanor\\K", "S", Value::Text(stored)));
  std::string text = "untouched";
  EXPECT_EQ(store->GetString(kSelectUser, "K", "S", kTypeText, &text, c.size),
            c.found ? Store::kSuccess : Store::kFailure);
  EXPECT_EQ(text, c.found ? stored : "untouched");
}

// A size of 130 is honoured as given, but a larger size is cut to 128, so 127 characters plus NUL
// fit and 128 do not. Size 0 cannot hold even an empty text, while size 1 can.
INSTANTIATE_TEST_SUITE_P(Sizes, StoreStringSize,
                         ::testing::Values(StringSizeCase{63, 64, true}, StringSizeCase{64, 64, false},
                                           StringSizeCase{129, 130, true},   // 130 is kept
                                           StringSizeCase{127, 200, true},   // above 130 becomes 128
                                           StringSizeCase{128, 200, false},  // 129 bytes > 128
                                           StringSizeCase{0, 1, true}, StringSizeCase{0, 0, false}));

// The stored text is 'a', 'b', NUL, 'c', NUL; only the part before the first NUL is returned.
TEST(StoreString, TextStopsAtTheFirstNul) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  ASSERT_TRUE(store->userTree().SetValue("Software\\Brivanor\\K", "S", Value{kTypeText, {'a', 'b', 0, 'c', 0}}));
  std::string text;
  EXPECT_EQ(store->GetString(kSelectUser, "K", "S", kTypeText, &text, 64), Store::kSuccess);
  EXPECT_EQ(text, "ab");
}

TEST(StoreString, OverrideFileIsNotConsultedForText) {
  SettingsSandbox sandbox;
  // The override has S=5 for this key, but text reads ignore it and fail because no tree holds S.
  sandbox.WriteIni("[K]\nS=5\n");
  auto store = sandbox.MakeStore();
  std::string text = "untouched";
  EXPECT_EQ(store->GetString(kSelectUser, "K", "S", kTypeText, &text, 64), Store::kFailure);
  EXPECT_EQ(text, "untouched");
}

// A read opens or creates the key in each tree it tries.
TEST(StoreMissingKey, ReadLeavesAnEmptyKeyBehind) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  int32_t number = 0;
  // The failed read still creates Jack9 in the user tree, with no values and no subkeys.
  EXPECT_EQ(store->GetValue(kSelectUser, "JackSense2\\Jack9", "PinIndex", kTypeNumber, &number, 4), Store::kFailure);
  const auto key = store->userTree().FindKey("Software\\Brivanor\\JackSense2\\Jack9");
  ASSERT_TRUE(key);
  EXPECT_TRUE(store->userTree().Values(*key).empty());
  EXPECT_TRUE(store->userTree().SubKeys(*key).empty());

  std::string text;
  // Text reads leave their key behind in the same way.
  EXPECT_EQ(store->GetString(kSelectUser, "Panel", "Label", kTypeText, &text, 64), Store::kFailure);
  EXPECT_TRUE(store->userTree().FindKey("Software\\Brivanor\\Panel"));
}

// Neither the machine nor the driver database file exists in a fresh sandbox. Reads through the
// combined selectors must not create them and must leave LastError empty.
TEST(StoreMissingKey, MissingMachineFileIsNotCreatedByReads) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore();
  int32_t number = 0;
  EXPECT_EQ(store->GetValue(kSelectUserThenMachine, "K", "V", kTypeNumber, &number, 4), Store::kFailure);
  EXPECT_EQ(store->GetValue(kSelectUserThenDriver, "K", "V", kTypeNumber, &number, 4), Store::kFailure);
  EXPECT_FALSE(std::filesystem::exists(sandbox.machineDb()));
  EXPECT_FALSE(std::filesystem::exists(sandbox.driverDb()));
  EXPECT_TRUE(store->LastError().empty()) << store->LastError();
}

// Without a driver tree, selector 0 fails and 2 behaves like 1.
TEST(StoreNoDriverTree, DriverSelectorsFallBack) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore(false);
  // The store is made without a driver tree, so the driver selector has nowhere to write.
  EXPECT_EQ(store->SetValue(kSelectDriver, "K", "V", kTypeNumber, 1, 4), Store::kFailure);
  // kSelectUserThenDriver still writes and reads the user tree.
  EXPECT_EQ(store->SetValue(kSelectUserThenDriver, "K", "V", kTypeNumber, 2, 4), Store::kSuccess);
  int32_t number = 0;
  EXPECT_EQ(store->GetValue(kSelectDriver, "K", "V", kTypeNumber, &number, 4), Store::kFailure);
  EXPECT_EQ(store->GetValue(kSelectUserThenDriver, "K", "V", kTypeNumber, &number, 4), Store::kSuccess);
  EXPECT_EQ(number, 2);
  // Creating or opening a key also fails for the driver selector.
  EXPECT_FALSE(store->CreateKey(kSelectDriver, "K"));
  EXPECT_FALSE(store->OpenKey("K", kSelectDriver, true));

  // Naming the driver tree later brings selector 0 in.
  store->SetDriverTree(sandbox.driverDb());
  // SetDriverTree on the existing store is enough; no new store is made.
  EXPECT_EQ(store->SetValue(kSelectDriver, "K", "V", kTypeNumber, 3, 4), Store::kSuccess);
  EXPECT_EQ(store->GetValue(kSelectDriver, "K", "V", kTypeNumber, &number, 4), Store::kSuccess);
  EXPECT_EQ(number, 3);
}

// A write no tree can take says why, and never repeats an older, unrelated reason.
TEST(StoreWriteWithoutTree, FailureNamesItsOwnReason) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore(false);
  // First, provoke a failure with its own reason: a value name one character longer than
  // kMaxValueNameLength.
  ASSERT_EQ(store->SetValues(kSelectUser, {{"K", std::string(kMaxValueNameLength + 1, 'v'), Value::Number(1)}}),
            Store::kFailure);
  ASSERT_NE(store->LastError().find("value name longer"), std::string::npos) << store->LastError();
  struct Case {
    int32_t select;
    const char* reason;
  };
  // Each later failure must report its own reason, so the earlier 'value name longer' text must
  // not remain in LastError; 99 is a selector naming no tree.
  for (const Case& c : {Case{kSelectDriver, "no driver settings tree"}, Case{99, "selector 99"}}) {
    EXPECT_EQ(store->SetValues(c.select, {{"K", "V", Value::Number(1)}}), Store::kFailure) << c.select;
    EXPECT_NE(store->LastError().find(c.reason), std::string::npos) << c.select << ": " << store->LastError();
    // The single-value SetValue fails for the same selectors.
    EXPECT_EQ(store->SetValue(c.select, "K", "V", kTypeNumber, 1, 4), Store::kFailure) << c.select;
  }
}

}  // namespace
}  // namespace settings
