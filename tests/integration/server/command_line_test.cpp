// The program's switches, run for real in a sandbox: registration writes the
// activation file and the interface descriptions, unregistration removes them.
#include <QDBusObjectPath>
#include <filesystem>
#include <fstream>

#include "tests/integration/harness/integration_test.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

// Adds only path helpers to IntegrationTest, so every case still starts with the private bus
// running and nothing registered in the sandbox.
class CommandLineTest : public IntegrationTest {
 protected:
  std::string ServiceFile() const { return sandbox_->dir() + "/data/dbus-1/services/com.brivanor.VexoSrv.service"; }
  std::string InterfaceFile(const std::string& name) const {
    return sandbox_->dir() + "/data/dbus-1/interfaces/com.brivanor.VexoSrv." + name + ".xml";
  }
  // Both the service file and the IApplication description must exist, so a registration that
  // wrote only one of them counts as not registered.
  bool Registered() const { return fs::exists(ServiceFile()) && fs::exists(InterfaceFile("IApplication")); }
};

// One parameterised case: the arguments after the program name, whether the test registers before
// running them, and whether the files must exist afterwards.
struct SwitchCase {
  std::vector<std::string> args;
  bool registeredBefore;
  bool registeredAfter;
};

class SwitchTest : public CommandLineTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, FirstMatchingSwitchDecidesAndTheProcessEnds) {
  const SwitchCase& c = GetParam();
  // Registering first gives the unregister cases something to remove; the last case runs
  // -UnregServer with nothing registered and still expects exit code 0.
  if (c.registeredBefore) {
    ASSERT_EQ(sandbox_->Run({"VexoSrv", "-RegServer"}).exitCode, 0);
  }
  std::vector<std::string> argv{"VexoSrv"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // A timeout of 10 s rather than Run's default: a switch that started serving instead of ending
  // is killed, which gives exit code -1 and fails the check.
  const RunResult r = sandbox_->Run(argv, std::chrono::seconds(10));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Registered(), c.registeredAfter);
  // Registration publishes nothing: the name stays unowned.
  EXPECT_EQ(sandbox_->OwnerPid(), 0);
}

// The mixed cases show that the first matching switch wins. With -UnregServer first, the files end
// up absent even though -RegServer follows; with -RegServer first, they stay. -Embedding matches
// nothing and is passed over.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    ::testing::Values(SwitchCase{{"-RegServer"}, false, true}, SwitchCase{{"/RegServer"}, false, true},
                      SwitchCase{{"-regserver"}, false, true}, SwitchCase{{"/REGSERVER"}, false, true},
                      SwitchCase{{"-Embedding", "/RegServer"}, false, true},
                      // "RegServer" follows the second "-" here: it registers too.
                      SwitchCase{{"--RegServer"}, false, true}, SwitchCase{{"--unregserver"}, true, false},
                      SwitchCase{{"-UnregServer"}, true, false}, SwitchCase{{"/unregserver"}, true, false},
                      SwitchCase{{"-UnregServer", "-RegServer"}, true, false},
                      SwitchCase{{"-RegServer", "-UnregServer"}, false, true},
                      SwitchCase{{"-UnregServer"}, false, false}));

// --version must print exactly its version line, while help only needs to start with the usage
// line. None of the three may write to stderr, register, or take the bus name.
TEST_F(CommandLineTest, HelpAndVersionPrintAndNeverServe) {
  const std::pair<const char*, const char*> cases[] = {
      {"--help", "Usage: VexoSrv"}, {"-h", "Usage: VexoSrv"}, {"--version", "VexoSrv 1.0\n"}};
  for (const auto& [arg, start] : cases) {
    const RunResult r = sandbox_->Run({"VexoSrv", arg}, std::chrono::seconds(10));
    EXPECT_EQ(r.exitCode, 0) << arg << ": " << r.err;
    EXPECT_TRUE(r.out.starts_with(start)) << arg << ": " << r.out;
    EXPECT_EQ(r.err, "") << arg;
    EXPECT_FALSE(Registered()) << arg;
    EXPECT_EQ(sandbox_->OwnerPid(), 0) << arg;
  }
}

// Exec= is compared against the canonical path of the built binary, so symlinks in the build
// directory must already be resolved in the written line.
TEST_F(CommandLineTest, RegistrationPointsActivationAtTheRunningProgram) {
  ASSERT_EQ(sandbox_->Run({"VexoSrv", "-RegServer"}).exitCode, 0);
  const std::string service = BusSandbox::ReadFile(ServiceFile());
  EXPECT_NE(service.find("[D-BUS Service]\n"), std::string::npos);
  EXPECT_NE(service.find("Name=com.brivanor.VexoSrv\n"), std::string::npos);
  EXPECT_NE(service.find("Exec=" + fs::canonical(BusSandbox::BinDir() + "/VexoSrv").string() + "\n"),
            std::string::npos)
      << service;
  // Each interface description must declare its interface under the service prefix; for example,
  // IJack's file must contain name="com.brivanor.VexoSrv.IJack".
  for (const char* name : {"IApplication", "IJack", "IVexoSrvCP", "IConnectionPoint", "_IVexoSrvCPEvents",
                           "ClassFactory"}) {
    const std::string xml = BusSandbox::ReadFile(InterfaceFile(name));
    EXPECT_NE(xml.find(std::string("name=\"com.brivanor.VexoSrv.") + name + "\""), std::string::npos) << name;
  }
}

TEST_F(CommandLineTest, RegistrationFailureIsTheExitCode) {
  // A file where the directory should be makes registration fail.
  fs::create_directories(sandbox_->dir() + "/data");
  // A regular file named dbus-1 blocks creation of the directories beneath it. The error text must
  // name dbus-1, so the failure points at the obstacle.
  std::ofstream(sandbox_->dir() + "/data/dbus-1") << "in the way";
  const RunResult r = sandbox_->Run({"VexoSrv", "-RegServer"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("dbus-1"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, SecondServerOnTheSameBusRefusesToStart) {
  auto client = NewClient();
  // Creating an object activates the first server, which then owns the bus name. A second plain
  // start must fail and mention that name in its error.
  ASSERT_FALSE(client->Create().isEmpty());
  const RunResult r = sandbox_->Run({"VexoSrv"}, std::chrono::seconds(10));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("com.brivanor.VexoSrv"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, ServiceSwitchKeepsAnApplicationForTheProcessLife) {
  // Spawned directly rather than activated; its output goes to server.log, which is printed if it
  // never takes the name.
  const pid_t server = sandbox_->Spawn({"VexoSrv", "-Service"}, sandbox_->dir() + "/server.log");
  auto client = NewClient();
  // Calling before the name is owned would activate a second server.
  for (int i = 0; i < 500 && sandbox_->OwnerPid() != server; ++i) BusClient::Pump(std::chrono::milliseconds(10));
  ASSERT_EQ(sandbox_->OwnerPid(), server) << BusSandbox::ReadFile(sandbox_->dir() + "/server.log");
  const MemberReply active =
      client->Call("/com/brivanor/VexoSrv", "ClassFactory", "GetActiveObject", {QString("VexoSrv.Application")});
  ASSERT_EQ(active.status, 0) << active.error.toStdString() << active.description.toStdString();
  const QString path = qvariant_cast<QDBusObjectPath>(active.outs.at(0)).path();
  EXPECT_EQ(path, "/com/brivanor/VexoSrv/Application");
  // After the only bus reference is released, the 2 s pump gives a server that quits on its last
  // release the time to start doing so. With -Service, the process must still be alive and the
  // same path must still answer.
  ASSERT_EQ(client->Release(path).status, 0);
  // Nobody holds it on the bus now, yet the process keeps it and keeps serving it.
  BusClient::Pump(std::chrono::milliseconds(2000));
  EXPECT_TRUE(BusSandbox::Alive(server));
  const MemberReply version = client->Call(path, "IApplication", "get_Version");
  EXPECT_TRUE(version.error.isEmpty()) << version.errorMessage.toStdString();
}

}  // namespace
}  // namespace integration
