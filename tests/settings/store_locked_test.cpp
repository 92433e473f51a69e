// Another program holding a tree's write lock, and batches that must land whole.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "settings/store.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

using namespace std::chrono_literals;
using testing::SettingsSandbox;

// Another program in the middle of a write: a connection of its own holding the
// tree's write lock until Release().
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& file) {
    EXPECT_TRUE(db_.Open(file, SqliteConnection::Mode::kReadWrite, 0));
    EXPECT_TRUE(db_.Exec("BEGIN EXCLUSIVE")) << db_.ErrorMessage();
  }
  void Release() { EXPECT_TRUE(db_.Exec("ROLLBACK")); }

 private:
  SqliteConnection db_;
};

int32_t Number(Store& store, const char* name, int32_t select = kSelectUser) {
  int32_t value = -999;
  return store.GetValue(select, "JackSense2", name, kTypeNumber, &value, 4) == Store::kSuccess ? value : -999;
}

std::vector<Store::Write> Batch(int32_t mode, int32_t period) {
  return {{"JackSense2", "Mode", Value::Number(mode)}, {"JackSense2", "PollingPeriod", Value::Number(period)}};
}

class StoreLocked : public ::testing::Test {
 protected:
  void SetUp() override {
    store_->SetBusyWait(20ms);
    ASSERT_EQ(store_->SetValues(kSelectUser, Batch(1, 333)), Store::kSuccess) << store_->LastError();
  }

  SettingsSandbox sandbox_;
  std::unique_ptr<Store> store_ = sandbox_.MakeStore(false);
};

// The batch fails as a whole, says why and where, and the same batch stores every
// value once the lock is gone: nothing is half written and nothing is lost.
TEST_F(StoreLocked, BatchFailsWholeAndItsRetryStoresIt) {
  LockHolder other(sandbox_.userDb());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(store_->SetValues(kSelectUser, Batch(2, 500)), Store::kFailure);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(store_->LastError().find(sandbox_.userDb().string()), std::string::npos) << store_->LastError();
  EXPECT_NE(store_->LastError().find("locked"), std::string::npos) << store_->LastError();
  other.Release();

  auto fresh = sandbox_.MakeStore(false);
  EXPECT_EQ(Number(*fresh, "Mode"), 1);
  EXPECT_EQ(Number(*fresh, "PollingPeriod"), 333);
  ASSERT_EQ(store_->SetValues(kSelectUser, Batch(2, 500)), Store::kSuccess) << store_->LastError();
  EXPECT_EQ(Number(*fresh, "Mode"), 2);
  EXPECT_EQ(Number(*fresh, "PollingPeriod"), 500);
}

// Reads go on beside another program's write (WAL). A read that would leave an
// empty key behind does not wait for the lock and fails nothing; a later read
// leaves the key.
TEST_F(StoreLocked, ReadsGoOnAndLeaveNoFailure) {
  LockHolder other(sandbox_.userDb());
  const uint64_t failures = store_->ErrorCount();
  EXPECT_EQ(Number(*store_, "Mode"), 1);
  int32_t value = 0;
  EXPECT_EQ(store_->GetValue(kSelectUser, "Missing", "V", kTypeNumber, &value, 4), Store::kFailure);
  EXPECT_EQ(store_->ErrorCount(), failures) << store_->LastError();
  EXPECT_FALSE(store_->userTree().FindKey("Software\\Brivanor\\Missing"));
  other.Release();

  EXPECT_EQ(store_->GetValue(kSelectUser, "Missing", "V", kTypeNumber, &value, 4), Store::kFailure);
  EXPECT_TRUE(store_->userTree().FindKey("Software\\Brivanor\\Missing"));
  EXPECT_EQ(store_->ErrorCount(), failures) << store_->LastError();
}

// One value the file refuses (here a trigger) takes the whole batch back.
TEST(StoreBatch, OneRefusedValueStoresNone) {
  SettingsSandbox sandbox;
  auto store = sandbox.MakeStore(false);
  ASSERT_EQ(store->SetValue(kSelectUser, "JackSense2", "Mode", kTypeNumber, 1, 4), Store::kSuccess);
  {
    SqliteConnection raw;
    ASSERT_TRUE(raw.Open(sandbox.userDb(), SqliteConnection::Mode::kReadWrite, 1000));
    ASSERT_TRUE(raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.name = 'Refused' "
                         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"))
        << raw.ErrorMessage();
  }
  const std::vector<Store::Write> batch = {{"JackSense2", "Mode", Value::Number(2)},
                                           {"JackSense2", "Refused", Value::Number(3)},
                                           {"Other", "After", Value::Number(4)}};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(store->SetValues(kSelectUser, batch), Store::kFailure);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(store->LastError().find("refused by the test"), std::string::npos) << store->LastError();
  auto fresh = sandbox.MakeStore(false);
  EXPECT_EQ(Number(*fresh, "Mode"), 1);
  int32_t after = 0;
  EXPECT_EQ(fresh->GetValue(kSelectUser, "Other", "After", kTypeNumber, &after, 4), Store::kFailure);
}

}  // namespace
}  // namespace settings
