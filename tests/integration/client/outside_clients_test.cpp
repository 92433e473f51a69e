/*
 * Drives the server from outside the project's proxies: gdbus and busctl calls on the session bus,
 * and vexoctl runs whose exit code, standard output and standard error are checked case by case.
 * Each test first attaches its own client, which keeps the Application alive between the separate
 * tool processes. The vexoctl cases run in order against one Application, so a put in one case
 * sets what a later get reads.
 */
#include <gtest/gtest.h>

#include "tests/integration/client/client_fixture.h"

namespace vexosrv::client_test {
namespace {

using automation::S_OK;

// No board or simulator is set up here: the server runs without a driver.
TEST_F(ClientTest, BusctlAndGdbusDriveTheApplication) {
  // The test's client keeps the Application alive between the tools' calls.
  auto client = Attach();
  // CreateInstance returns the Application's object path, which gdbus prints quoted inside its
  // reply tuple.
  integration::RunResult created = sandbox_->Run(
      {"gdbus", "call", "--session", "--dest", "com.brivanor.VexoSrv", "--object-path",
       "/com/brivanor/VexoSrv", "--method", "com.brivanor.VexoSrv.ClassFactory.CreateInstance",
       "VexoSrv.Application"});
  EXPECT_EQ(created.exitCode, 0) << created.err;
  EXPECT_NE(created.out.find("'/com/brivanor/VexoSrv/Application'"), std::string::npos)
      << created.out;

  // busctl takes the argument signature "i" and prints the reply's own signature first: a status
  // and a description, here 0 and empty.
  integration::RunResult put = sandbox_->Run(
      {"busctl", "--user", "call", "com.brivanor.VexoSrv", "/com/brivanor/VexoSrv/Application",
       "com.brivanor.VexoSrv.IApplication", "put_PollingPeriod", "i", "1500"});
  EXPECT_EQ(put.exitCode, 0) << put.err;
  EXPECT_EQ(put.out, "is 0 \"\"\n");

  integration::RunResult get = sandbox_->Run(
      {"gdbus", "call", "--session", "--dest", "com.brivanor.VexoSrv", "--object-path",
       "/com/brivanor/VexoSrv/Application", "--method",
       "com.brivanor.VexoSrv.IApplication.get_PollingPeriod"});
  EXPECT_EQ(get.exitCode, 0) << get.err;
  // gdbus shows the same reply layout, status and description, followed by the property's value.
  EXPECT_EQ(get.out, "(0, '', 1500)\n");

  int32_t period = 0;
  // The proxy read proves the tools changed the very Application the test's client holds.
  ASSERT_EQ(client->application.get_PollingPeriod(&period), S_OK);
  EXPECT_EQ(period, 1500);
}

// One vexoctl run: stdout must match exactly, while err is a substring, and any non-empty standard
// error must also begin with "vexoctl: ".
struct VexoctlCase {
  std::vector<std::string> args;
  int exitCode;
  std::string out;  // the whole standard output
  std::string err;  // text standard error holds, or "" for none at all
};

// Results alone on standard output; statuses other than S_OK and S_FALSE, and every
// complaint, on standard error.
TEST_F(ClientTest, VexoctlGetsPutsAndCalls) {
  auto client = Attach();
  // Exit code 1 marks a failing status returned by the engine; 2 marks input vexoctl rejects
  // itself (unknown names, read-only members, bad numbers, wrong enumeration names, wrong value
  // counts, bad usage). A put of 5 is accepted and read back as 20.
  const std::vector<VexoctlCase> cases = {
      {{"get", "Application", "PollingPeriod"}, 0, "333\n", ""},
      {{"put", "Application", "PollingPeriod", "5"}, 0, "", ""},
      {{"get", "Application", "PollingPeriod"}, 0, "20\n", ""},
      {{"put", "Application", "DockSupport", "2"}, 1, "", "vexoctl: DockSupport failed: E_INVALIDARG: DockSupport 2 is outside 0..1\n"},
      {{"put", "Application", "DockSupport", "dockBios"}, 0, "", ""},
      {{"get", "Application", "DockSupport"}, 0, "1 (dockBios)\n", ""},
      {{"--value", "get", "Application", "DockSupport"}, 0, "1\n", ""},
      {{"put", "Application", "SpeakerConfig", "kSpkrCfgQuad"}, 0, "", ""},
      {{"get", "Application", "SpeakerConfig"}, 0, "5 (kSpkrCfgQuad)\n", ""},
      {{"put", "Application", "SpeakerConfig", "dockBios"}, 2, "", "neither a number nor a name of eSpkrConfigs"},
      {{"get", "Application", "bConfigurationMode"}, 0, "0\n", ""},
      {{"call", "Application", "SendAlertEvent", "4", "0", "0"}, 1, "", "DISP_E_EXCEPTION: Invalid alert type"},
      // This sandbox has no simulator: the codec model is a placeholder, and says so.
      {{"get", "Codecs", "Count"}, 0, "1\n", "vexoctl: warning: the engine has no driver (DriverPresent is 0)"},
      {{"get", "Codecs/0", "CodecIndex"}, 0, "0\n", "vexoctl: warning: the engine has no driver (DriverPresent is 0)"},
      {{"get", "Application", "SpkrSetupIDs", "7"}, 1, "", "E_INVALIDARG: Index 7 is outside 0..3"},
      {{"call", "VexoSrvCP", "SendTraceMessage", "hello"}, 0, "", ""},
      {{"members", "IConnectionPoint"}, 0, "method Advise() : ulong\nmethod Unadvise(ulong cookie)\n", ""},
      {{"get", "Application", "NoSuchProperty"}, 2, "", "IApplication has no readable property 'NoSuchProperty'"},
      {{"get", "Application", "PolingPeriod"}, 2, "", "(did you mean 'PollingPeriod'?)"},
      {{"put", "Application", "DriverPresent", "1"}, 2, "", "IApplication.DriverPresent is read-only"},
      {{"get", "Jaks/0", "Location"}, 2, "", "Application has no object 'Jaks' (did you mean 'Jacks'?)"},
      {{"get", "PollingPeriod/0", "Location"}, 2, "", "Application.PollingPeriod is no object"},
      {{"put", "Application", "PollingPeriod", "fast"}, 2, "", "'fast' for value (long): not a number"},
      {{"call", "Application", "SendAlertEvent", "1"}, 2, "", "takes 3 value(s), got 1"},
      {{"get", "Codecs/7", "CodecIndex"}, 1, "", "Application.Codecs.Item(7)"},
      {{"get", "Application"}, 2, "", "Try 'vexoctl --help' for more information."},
      {{"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
  };
  for (const VexoctlCase& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    integration::RunResult r = Vexoctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    // Compared whole, so puts and calls must print nothing at all on standard output.
    EXPECT_EQ(r.out, c.out) << r.err;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
      EXPECT_TRUE(r.err.starts_with("vexoctl: ")) << r.err;
    }
  }
}

TEST_F(ClientTest, VexoctlListsObjectsMembersAndCodecs) {
  auto client = Attach();
  integration::RunResult codecs = Vexoctl({"get", "Application", "Codecs"});
  EXPECT_EQ(codecs.exitCode, 0) << codecs.err;
  // An object-valued property prints a line ending in its interface name.
  EXPECT_TRUE(codecs.out.ends_with(" ICodecs\n")) << codecs.out;
  integration::RunResult members = Vexoctl({"members", "Application"});
  EXPECT_EQ(members.exitCode, 0) << members.err;
  EXPECT_NE(members.out.find("method Init()\n"), std::string::npos) << members.out;
  EXPECT_NE(members.out.find("get    SpeakerConfig : long enum=eSpkrConfigs\n"), std::string::npos) << members.out;
}

}  // namespace
}  // namespace vexosrv::client_test
