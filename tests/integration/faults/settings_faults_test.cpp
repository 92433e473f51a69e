// The user's settings file fails under the server: another program holds its
// write lock, it is not a database, or it cannot be written. The server keeps
// serving, answers promptly, says what went wrong, and loses nothing it kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "settings/settings_tree.h"
#include "tests/integration/faults/fault_fixture.h"

namespace integration::faults {
namespace {

using namespace std::chrono_literals;

// kRegUser is the target of every save in these tests; kRegUserThenHKLM is passed only to the
// load.
constexpr int kRegUser = 1;
constexpr int kRegUserThenHKLM = 4;
// Speaker configurations go over the wire in one numbering and sit in the file in another. For
// example, a put of kSpkrCfgQuad (5) must read back from the file as kStoredQuad (3), and 5.1 (7)
// as 6.
constexpr int kSpkrCfgQuad = 5;
constexpr int kSpkrCfg5Point1 = 7;
constexpr int kStoredQuad = 3;        // the speaker configuration as the file holds it
constexpr int kStoredFivePointOne = 6;

class SettingsFaultTest : public FaultTest {
 protected:
  // Every settings call carries kAnswerMs. A server stuck waiting on the lock then shows up as a
  // D-Bus timeout error, not as a slow pass.
  MemberReply Save(BusClient& client) {
    return client.Call(kApplication, "IApplication", "SaveSettingsToRegistry", {kRegUser}, kAnswerMs);
  }
  MemberReply PutSpeakers(BusClient& client, int config) {
    return client.Call(kApplication, "IApplication", "put_SpeakerConfig", {config}, kAnswerMs);
  }
  // On a D-Bus error this records a failure and returns 0, because outs is empty then.
  int Get(BusClient& client, const char* property) {
    const MemberReply r = client.Call(kApplication, "IApplication", QStringLiteral("get_") + property, {}, kAnswerMs);
    EXPECT_TRUE(r.error.isEmpty()) << property << ": " << r.errorMessage.toStdString();
    return r.outs.value(0).toInt();
  }
  // The failure a client sees: answered, failed, and saying why.
  static void ExpectFailure(const MemberReply& r, const char* why) {
    // A timed-out or refused call has a non-empty error. This check therefore separates "did not
    // answer" from "answered with a failure".
    EXPECT_TRUE(r.error.isEmpty()) << "no answer: " << r.errorMessage.toStdString();
    EXPECT_EQ(r.status, kSettingsFailed) << r.description.toStdString();
    // `why` is a substring of the description, for example "locked", or the whole "<path>: file is
    // not a database" text.
    EXPECT_NE(r.description.toStdString().find(why), std::string::npos) << r.description.toStdString();
  }
  static std::string Bytes(const std::filesystem::path& file) { return BusSandbox::ReadFile(file.string()); }
};

TEST_F(SettingsFaultTest, LockedFileFailsPromptlyAndARetryLosesNothing) {
  StartDriver();
  auto client = AttachAndListen();
  // 444 is saved before the lock, so the file holds a known value. The later 777 lives only in
  // memory until a save succeeds.
  ASSERT_EQ(client->Call(kApplication, "IApplication", "put_PollingPeriod", {444}).status, 0);
  ASSERT_EQ(Save(*client).status, 0);
  ASSERT_EQ(PutSpeakers(*client, kSpkrCfgQuad).status, 0);

  // From here until Release, another connection holds the file's write lock.
  LockHolder other(UserDb());
  ASSERT_EQ(client->Call(kApplication, "IApplication", "put_PollingPeriod", {777}).status, 0);
  ExpectFailure(Save(*client), "locked");
  ExpectFailure(PutSpeakers(*client, kSpkrCfg5Point1), "locked");
  // The speaker put, which writes the file itself, must leave the server's value unchanged when
  // the write fails. The polling period set before the failed save stays in memory.
  EXPECT_EQ(Get(*client, "SpeakerConfig"), kSpkrCfgQuad) << "a put the file did not take changed the server";
  EXPECT_EQ(Get(*client, "PollingPeriod"), 777);
  other.Release();
  // Read only after Release, because StoredNumber's own connection would meet the lock too.
  EXPECT_EQ(StoredNumber("JackSense2", "PollingPeriod"), 444);
  EXPECT_EQ(StoredNumber("Platform", "SpeakerConfig"), kStoredQuad);

  // The same calls again, now that the file is free: everything arrives.
  const MemberReply retried = Save(*client);
  // The retry must write the in-memory 777 that the failed save could not.
  EXPECT_EQ(retried.status, 0) << retried.description.toStdString();
  EXPECT_EQ(PutSpeakers(*client, kSpkrCfg5Point1).status, 0);
  EXPECT_EQ(StoredNumber("JackSense2", "PollingPeriod"), 777);
  EXPECT_EQ(StoredNumber("Platform", "SpeakerConfig"), kStoredFivePointOne);
}

TEST_F(SettingsFaultTest, CorruptFileStillLetsTheServerStartAndIsReported) {
  // 8192 bytes of 'G' carry no SQLite header, so opening the file reports "file is not a
  // database". The same bytes are compared at the end.
  const std::string garbage(8192, 'G');
  std::filesystem::create_directories(UserDb().parent_path());
  std::ofstream(UserDb(), std::ios::binary) << garbage;
  StartDriver();
  StartServer();
  // The server's log names the file, and the same text must reach clients in the Load and Save
  // descriptions.
  const std::string says = UserDb().string() + ": file is not a database";
  EXPECT_NE(ServerLog().find(says), std::string::npos) << ServerLog();

  auto client = NewClient();
  ASSERT_EQ(client->Create(), kApplication);
  EXPECT_EQ(client->Call(kApplication, "IApplication", "Init").status, 0);
  // A nonzero Version shows the server answers normal calls despite the damaged file.
  EXPECT_NE(Get(*client, "Version"), 0);
  const MemberReply load =
      client->Call(kApplication, "IApplication", "LoadSettingsFromRegistry", {kRegUserThenHKLM}, kAnswerMs);
  ExpectFailure(load, says.c_str());
  ExpectFailure(Save(*client), says.c_str());
  EXPECT_EQ(Bytes(UserDb()), garbage) << "the damaged file was overwritten";
}

TEST_F(SettingsFaultTest, ReadOnlyFileIsReadButNotPretendedWritten) {
  StartDriver();
  {
    // Seeding happens in its own scope, so the tree is closed before permissions change and before
    // the server opens the file.
    settings::SettingsTree seed(UserDb(), settings::SettingsTree::Creation::kAtOpen);
    ASSERT_TRUE(seed.SetValue("Software\\Brivanor\\JackSense2", "PollingPeriod", settings::Value::Number(444)));
  }
  const std::string before = Bytes(UserDb());
  // The file (0444) and its directory (0555) are both made read-only. The server can then neither
  // write in place nor create any file beside it.
  ASSERT_EQ(::chmod(UserDb().c_str(), 0444), 0);
  ASSERT_EQ(::chmod(UserDb().parent_path().c_str(), 0555), 0);
  std::vector<std::string> asUser;
  if (::geteuid() == 0) {
    // Root writes anything; without its override of file permissions the server
    // meets them as a user does.
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv to run the server as a user would";
    // setpriv execs the server in place, so StartServer still sees the spawned pid become the bus
    // name's owner.
    asUser = {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"};
  }
  StartServer(asUser);

  auto client = NewClient();
  ASSERT_EQ(client->Create(), kApplication);
  // The stored 444 must still be readable while writes are refused.
  EXPECT_EQ(Get(*client, "PollingPeriod"), 444) << "the stored settings were not read";
  ASSERT_EQ(client->Call(kApplication, "IApplication", "put_PollingPeriod", {900}).status, 0);
  ExpectFailure(Save(*client), "read-only");
  ExpectFailure(PutSpeakers(*client, kSpkrCfgQuad), "read-only");
  EXPECT_EQ(Get(*client, "PollingPeriod"), 900);
  ::chmod(UserDb().parent_path().c_str(), 0700);
  // After the directory is made writable again for cleanup, the file's bytes must equal those read
  // before the chmod.
  EXPECT_EQ(Bytes(UserDb()), before);
}

}  // namespace
}  // namespace integration::faults
