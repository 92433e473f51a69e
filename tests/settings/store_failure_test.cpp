#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/store.h"
#include "tests/settings/settings_sandbox.h"

namespace settings {
namespace {

using testing::SettingsSandbox;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file that is not a database: reads find nothing, writes fail, the file
// is left as it was and the reason, naming the file, is reported once.
TEST(StoreBadFile, CorruptUserTree) {
  SettingsSandbox sandbox;
  const std::string garbage(8192, 'G');
  SettingsSandbox::WriteFile(sandbox.userDb(), garbage);
  ASSERT_TRUE(sandbox.MakeStore()->machineTree().SetValue("Software\\Brivanor\\K", "V", Value::Number(3)));

  ::testing::internal::CaptureStderr();
  int32_t number = 0;
  std::string text = "untouched";
  {
    auto store = sandbox.MakeStore();
    EXPECT_EQ(store->GetValue(kSelectUser, "K", "V", kTypeNumber, &number, 4), Store::kFailure);
    EXPECT_EQ(store->GetValue(kSelectUser, "K", "V", kTypeNumber, &number, 4), Store::kFailure);
    EXPECT_EQ(store->GetString(kSelectUser, "K", "V", kTypeText, &text, 64), Store::kFailure);
    EXPECT_EQ(store->SetValue(kSelectUser, "K", "V", kTypeNumber, 1, 4), Store::kFailure);
    EXPECT_FALSE(store->CreateKey(kSelectUser, "K"));
    // The machine tree still answers where the order reaches it.
    EXPECT_EQ(store->GetValue(kSelectUserThenMachine, "K", "V", kTypeNumber, &number, 4), Store::kSuccess);
    EXPECT_EQ(number, 3);
    EXPECT_NE(store->LastError().find(sandbox.userDb().string()), std::string::npos) << store->LastError();
    EXPECT_NE(store->LastError().find("not a database"), std::string::npos) << store->LastError();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string line = sandbox.userDb().string() + ": file is not a database";
  const auto first = err.find(line);
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(line, first + 1), std::string::npos) << "reported more than once:\n" << err;
  EXPECT_EQ(ReadAll(sandbox.userDb()), garbage);
  EXPECT_EQ(text, "untouched");
}

TEST(StoreBadFile, NewerSchemaIsRefusedNotRewritten) {
  SettingsSandbox sandbox;
  {
    SettingsTree tree(sandbox.userDb(), SettingsTree::Creation::kAtOpen);
    ASSERT_TRUE(tree.SetValue("Software\\Brivanor\\K", "V", Value::Number(1)));
  }
  {
    SqliteConnection raw;
    ASSERT_TRUE(raw.Open(sandbox.userDb(), SqliteConnection::Mode::kReadWrite, 1000));
    ASSERT_TRUE(raw.Exec("PRAGMA user_version = 99"));
  }
  ::testing::internal::CaptureStderr();
  auto store = sandbox.MakeStore();
  int32_t number = 0;
  EXPECT_EQ(store->GetValue(kSelectUser, "K", "V", kTypeNumber, &number, 4), Store::kFailure);
  EXPECT_EQ(store->SetValue(kSelectUser, "K", "V", kTypeNumber, 2, 4), Store::kFailure);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(store->LastError().find("version 99"), std::string::npos) << store->LastError();
}

TEST(StoreBadFile, UnreachableUserFolderFailsCleanly) {
  SettingsSandbox sandbox;
  SettingsSandbox::WriteFile(sandbox.dir() / "config", "a file where the folder should be");
  ::testing::internal::CaptureStderr();
  auto store = sandbox.MakeStore();
  int32_t number = 0;
  EXPECT_EQ(store->SetValue(kSelectUser, "K", "V", kTypeNumber, 1, 4), Store::kFailure);
  EXPECT_EQ(store->GetValue(kSelectUser, "K", "V", kTypeNumber, &number, 4), Store::kFailure);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(store->LastError().find("cannot create folder"), std::string::npos) << store->LastError();
}

// A disk that fills up in the middle of a write: the write reports failure with
// the file's name, nothing of it lands, and what was stored before stays readable.
// The full disk is a file-size limit in a child process (writes past it fail with
// EFBIG, as they would with ENOSPC).
TEST(StoreBadFile, FullDiskFailsTheWriteAndKeepsTheTree) {
  SettingsSandbox sandbox;
  {
    SettingsTree tree(sandbox.userDb(), SettingsTree::Creation::kAtOpen);
    ASSERT_TRUE(tree.SetValue("Software\\Brivanor\\K", "Small", Value::Number(7)));
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{256 * 1024, 256 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    SettingsTree tree(sandbox.userDb(), SettingsTree::Creation::kAtOpen);
    tree.SetErrorSink([](const std::string&) {});
    const bool wrote = tree.SetValue("Software\\Brivanor\\K", "Big",
                                     Value::Bytes(std::vector<uint8_t>(2 * 1024 * 1024, 0xAB)));
    if (wrote) ::_exit(4);
    if (tree.LastError().find(sandbox.userDb().string()) == std::string::npos) ::_exit(5);
    const auto small = tree.ReadValue("Software\\Brivanor\\K", "Small", false);
    if (!small || *small != Value::Number(7)) ::_exit(6);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the write crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3 no limit, 4 the write succeeded, 5 no file name in the error, "
                                       "6 the earlier value was lost";
  SettingsTree tree(sandbox.userDb(), SettingsTree::Creation::kAtOpen);
  EXPECT_FALSE(tree.ReadValue("Software\\Brivanor\\K", "Big", false).has_value());
  const auto small = tree.ReadValue("Software\\Brivanor\\K", "Small", false);
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(*small, Value::Number(7));
}

// The checks of a machine tree the user may not write, run as a user without
// that right. Returns normally; failures are recorded by gtest.
void CheckReadOnlyMachineTree(const SettingsSandbox& sandbox, const std::filesystem::path& userDb) {
  Store::Locations where = sandbox.Locations();
  where.userDatabase = userDb;
  Store store(where);
  int32_t number = 0;
  EXPECT_EQ(store.GetValue(kSelectMachine, "JackSense2", "DockSupport", kTypeNumber, &number, 4), Store::kSuccess);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(store.SetValue(kSelectMachine, "JackSense2", "DockSupport", kTypeNumber, 0, 4), Store::kFailure);
  // A missing key cannot be left behind; the read simply finds nothing.
  EXPECT_EQ(store.GetValue(kSelectMachine, "Missing", "V", kTypeNumber, &number, 4), Store::kFailure);
  EXPECT_FALSE(store.CreateKey(kSelectMachine, "JackSense2"));
  EXPECT_FALSE(store.OpenKey("JackSense2", kSelectMachine, false));
  EXPECT_TRUE(store.OpenKey("JackSense2", kSelectMachine, true));
  // With the user tree first, creating falls through to it.
  EXPECT_TRUE(store.CreateKey(kSelectUserThenMachine, "JackSense2"));
  EXPECT_EQ(store.GetValue(kSelectMachine, "JackSense2", "DockSupport", kTypeNumber, &number, 4), Store::kSuccess);
  EXPECT_EQ(number, 1);
}

TEST(StoreBadFile, ReadOnlyMachineTree) {
  SettingsSandbox sandbox;
  {
    SettingsTree machine(sandbox.machineDb(), SettingsTree::Creation::kOnFirstWrite);
    ASSERT_TRUE(machine.SetValue("Software\\Brivanor\\JackSense2", "DockSupport", Value::Number(1)));
  }
  // As installed: the file and its folder belong to someone else.
  ASSERT_EQ(::chmod(sandbox.machineDb().c_str(), 0444), 0);
  ASSERT_EQ(::chmod(sandbox.machineDb().parent_path().c_str(), 0555), 0);
  const auto userDir = sandbox.dir() / "user";
  std::filesystem::create_directories(userDir);

  ::testing::internal::CaptureStderr();
  if (::geteuid() != 0) {
    CheckReadOnlyMachineTree(sandbox, userDir / "user.db");
  } else {
    // Permissions do not bind root: check as an unprivileged user in a child.
    ASSERT_EQ(::chmod(sandbox.dir().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(userDir.c_str(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      CheckReadOnlyMachineTree(sandbox, userDir / "user.db");
      ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the check crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the failures printed above";
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("read-only"), std::string::npos) << err;
  ::chmod(sandbox.machineDb().parent_path().c_str(), 0755);
}

}  // namespace
}  // namespace settings
