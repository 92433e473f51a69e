// The Application's settings when the user's settings file cannot take them:
// another program holds its write lock, or it is not a database at all.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "automation/error_info.h"
#include "automation/status.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::S_OK;
using automation::STG_E_UNKNOWN;

// Another program in the middle of a write to `file`, until Release().
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& file) {
    EXPECT_TRUE(db_.Open(file, settings::SqliteConnection::Mode::kReadWrite, 0));
    EXPECT_TRUE(db_.Exec("BEGIN EXCLUSIVE")) << db_.ErrorMessage();
  }
  void Release() { EXPECT_TRUE(db_.Exec("ROLLBACK")); }

 private:
  settings::SqliteConnection db_;
};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A save that the locked file did not take fails with the reason, leaves the file
// as it was, and the same save stores everything once the lock is gone.
TEST_F(ApplicationTest, SaveToALockedFileFailsAndItsRetryStoresEverything) {
  auto app = InitApp();
  ASSERT_EQ(app->put_PollingPeriod(500), S_OK);
  ASSERT_EQ(app->put_JackSenseMode(3), S_OK);
  LockHolder other(sandbox_.userDb());

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app->SaveSettingsToRegistry(kRegUser), STG_E_UNKNOWN);
  const std::string why = automation::TakeErrorInfo();
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(why.find("not saved"), std::string::npos) << why;
  EXPECT_NE(why.find("locked"), std::string::npos) << why;
  EXPECT_NE(why.find(sandbox_.userDb().string()), std::string::npos) << why;
  other.Release();
  EXPECT_NE(UserValue("PollingPeriod"), 500);
  EXPECT_NE(UserValue("Mode"), 3);

  EXPECT_EQ(app->SaveSettingsToRegistry(kRegUser), S_OK) << automation::TakeErrorInfo();
  EXPECT_EQ(UserValue("PollingPeriod"), 500);
  EXPECT_EQ(UserValue("Mode"), 3);
}

// A put that the file did not take changes nothing, not even in the server: what
// a client reads back is what a restarted server would find.
TEST_F(ApplicationTest, SpeakerConfigTheLockedFileDidNotTakeStaysAsItWas) {
  auto app = MakeApp();
  ASSERT_EQ(app->put_SpeakerConfig(kSpkrCfgQuad), S_OK);
  LockHolder other(sandbox_.userDb());

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app->put_SpeakerConfig(kSpkrCfg5Point1), STG_E_UNKNOWN);
  const std::string why = automation::TakeErrorInfo();
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(why.find("locked"), std::string::npos) << why;
  int32_t value = -2;
  EXPECT_SUCCEEDED(app->get_SpeakerConfig(&value));
  EXPECT_EQ(value, kSpkrCfgQuad);
  other.Release();

  EXPECT_EQ(app->put_SpeakerConfig(kSpkrCfg5Point1), S_OK) << automation::TakeErrorInfo();
  app.reset();
  auto again = MakeApp();
  EXPECT_SUCCEEDED(again->get_SpeakerConfig(&value));
  EXPECT_EQ(value, kSpkrCfg5Point1);
}

// A user file that is not a database: Init still brings the server up on the
// machine's settings, and loading and saving both say what is wrong instead of
// answering success; the file is left for the user to look at.
TEST_F(ApplicationTest, CorruptUserFileIsReportedByLoadAndSaveAndLeftAlone) {
  const std::string garbage(4096, 'G');
  settings::testing::SettingsSandbox::WriteFile(sandbox_.userDb(), garbage);
  ::testing::internal::CaptureStderr();
  auto app = InitApp();
  int32_t version = 0;
  EXPECT_SUCCEEDED(app->get_Version(&version));
  EXPECT_NE(version, 0) << "Init did not complete";

  struct Case {
    const char* what;
    automation::Status (*call)(Application&);
    const char* says;
  };
  const Case cases[] = {
      {"load", [](Application& a) { return a.LoadSettingsFromRegistry(kRegUserThenHKLM); }, "could be read"},
      {"save", [](Application& a) { return a.SaveSettingsToRegistry(kRegUser); }, "not saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(*app), STG_E_UNKNOWN);
    const std::string why = automation::TakeErrorInfo();
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_NE(why.find(sandbox_.userDb().string() + ": file is not a database"), std::string::npos) << why;
  }
  app.reset();
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("file is not a database"), std::string::npos) << printed;
  EXPECT_EQ(ReadAll(sandbox_.userDb()), garbage);
}

}  // namespace
}  // namespace vexosrv::testing
