// PassThru: the stored choice, the autostart entry, the service program missing,
// and a real detached start of a stand-in program that records how it was run.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "kreq/passthru.h"
#include "tests/kreq/kreq_test_context.h"

namespace kreq::testing {
namespace {

using automation::Ref;

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PassThruTest : public KreqTest {
 protected:
  void SetUp() override {
    KreqTest::SetUp();
    passThru_ = automation::MakeRef<PassThru>(context_);
  }
  Ref<PassThru> passThru_;
  std::filesystem::path bin() const { return context_->ProgramFolder(); }
  std::filesystem::path record() const { return sandbox_.dir() / "ran.txt"; }
  std::string Entry() const { return ReadFile(context_->AutostartFolder() / "BrvPassThru.desktop"); }
  int32_t Enabled() {
    int32_t on = -5;
    EXPECT_EQ(passThru_->get_bEnable(&on), automation::S_OK);
    return on;
  }

  // A stand-in for the service's program: it writes its arguments, and whether the
  // caller's descriptor 77 reached it, to ran.txt.
  void InstallStandIn() {
    std::filesystem::create_directories(bin());
    const std::filesystem::path program = bin() / "brvservice";
    std::ofstream(program) << "#!/bin/sh\n"
                           << "if [ -e /proc/$$/fd/77 ]; then fd=inherited; else fd=closed; fi\n"
                           << "echo \"$* $fd\" > '" << record().string() << ".tmp'\n"
                           << "mv '" << record().string() << ".tmp' '" << record().string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  std::string WaitForRecord() {
    for (int i = 0; i < 500 && !std::filesystem::exists(record()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string text = ReadFile(record());
    std::filesystem::remove(record());
    return text;
  }
};

TEST_F(PassThruTest, WithoutTheServiceProgramAPutFailsButKeepsTheChoiceAndTheEntry) {
  int32_t available = -5;
  EXPECT_EQ(passThru_->get_bAvailable(&available), automation::S_OK);
  EXPECT_EQ(available, 0);
  EXPECT_EQ(passThru_->put_bEnable(-1), automation::E_FAIL);
  EXPECT_EQ(UserNumber("PassThru", "bOnOff"), -1);  // 0xFFFFFFFF, as given
  EXPECT_EQ(Enabled(), 0);                          // not available reads off
  const std::string program = (bin() / "brvservice").string();
  EXPECT_NE(Entry().find("Exec=\"" + program + "\" -startpassthru\n"), std::string::npos) << Entry();

  EXPECT_EQ(passThru_->put_bEnable(0), automation::E_FAIL);
  EXPECT_NE(Entry().find("Exec=\"" + program + "\" -stoppassthru\n"), std::string::npos) << Entry();
  // Synchronize with the program missing: the choice becomes 0 and a stop is tried.
  ASSERT_EQ(passThru_->put_bEnable(1), automation::E_FAIL);
  EXPECT_EQ(passThru_->Synchronize(), automation::S_OK);
  EXPECT_EQ(UserNumber("PassThru", "bOnOff"), 0);
  EXPECT_NE(Entry().find("-stoppassthru"), std::string::npos);
}

TEST_F(PassThruTest, TheProgramRunsDetachedWithoutTheCallersDescriptors) {
  InstallStandIn();
  int32_t available = 0;
  EXPECT_EQ(passThru_->get_bAvailable(&available), automation::S_OK);
  EXPECT_EQ(available, 1);
  EXPECT_EQ(Enabled(), 0);  // nothing stored yet

  // A descriptor of the caller that is not close-on-exec.
  const int marker = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(marker, 0);
  ASSERT_EQ(::dup2(marker, 77), 77);
  EXPECT_EQ(passThru_->put_bEnable(-1), automation::S_OK);
  EXPECT_EQ(WaitForRecord(), "-startpassthru closed\n");
  EXPECT_EQ(Enabled(), 1);
  ::close(77);
  ::close(marker);
  // No child of this process is left to reap.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  EXPECT_EQ(passThru_->Synchronize(), automation::S_OK);
  EXPECT_EQ(WaitForRecord(), "-startpassthru closed\n");
  EXPECT_EQ(passThru_->put_bEnable(0), automation::S_OK);
  EXPECT_EQ(WaitForRecord(), "-stoppassthru closed\n");
  EXPECT_EQ(Enabled(), 0);
}

TEST_F(PassThruTest, TheEntryQuotesTheProgramPath) {
  const std::string entry = PassThru::AutostartEntry("/opt/a \"b\" $c\\d/brvservice", "-stoppassthru");
  EXPECT_NE(entry.find("Exec=\"/opt/a \\\\\"b\\\\\" \\\\$c\\\\\\\\d/brvservice\" -stoppassthru\n"), std::string::npos)
      << entry;
}

}  // namespace
}  // namespace kreq::testing
