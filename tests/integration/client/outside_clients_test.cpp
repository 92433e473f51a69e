#include <gtest/gtest.h>

#include "tests/integration/client/client_fixture.h"

namespace vexosrv::client_test {
namespace {

using automation::S_OK;

TEST_F(ClientTest, BusctlAndGdbusDriveTheApplication) {
  // The test's client keeps the Application alive between the tools' calls.
  auto client = Attach();
  integration::RunResult created = sandbox_->Run(
      {"gdbus", "call", "--session", "--dest", "com.brivanor.VexoSrv", "--object-path",
       "/com/brivanor/VexoSrv", "--method", "com.brivanor.VexoSrv.ClassFactory.CreateInstance",
       "VexoSrv.Application"});
  EXPECT_EQ(created.exitCode, 0) << created.err;
  EXPECT_NE(created.out.find("'/com/brivanor/VexoSrv/Application'"), std::string::npos)
      << created.out;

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
  EXPECT_EQ(get.out, "(0, '', 1500)\n");

  int32_t period = 0;
  ASSERT_EQ(client->application.get_PollingPeriod(&period), S_OK);
  EXPECT_EQ(period, 1500);
}

struct VexoctlCase {
  std::vector<std::string> args;
  int exitCode;
  std::string out;  // the whole output, or "~text" for output containing text
};

TEST_F(ClientTest, VexoctlGetsPutsAndCalls) {
  auto client = Attach();
  const std::vector<VexoctlCase> cases = {
      {{"get", "Application", "PollingPeriod"}, 0, "333\n"},
      {{"put", "Application", "PollingPeriod", "5"}, 0, ""},
      {{"get", "Application", "PollingPeriod"}, 0, "20\n"},
      {{"put", "Application", "DockSupport", "2"}, 1, "E_INVALIDARG: DockSupport 2 is outside 0..1\n"},
      {{"put", "Application", "DockSupport", "dockBios"}, 0, ""},
      {{"get", "Application", "DockSupport"}, 0, "1 (dockBios)\n"},
      {{"put", "Application", "SpeakerConfig", "kSpkrCfgQuad"}, 0, ""},
      {{"get", "Application", "SpeakerConfig"}, 0, "5\n"},
      {{"get", "Application", "bConfigurationMode"}, 0, "S_FALSE\n0\n"},
      {{"call", "Application", "SendAlertEvent", "4", "0", "0"}, 1,
       "DISP_E_EXCEPTION: Invalid alert type\n"},
      {{"get", "Codecs", "Count"}, 0, "1\n"},
      {{"get", "Codecs/0", "CodecIndex"}, 0, "0\n"},
      {{"get", "Application", "SpkrSetupIDs", "7"}, 1, "E_INVALIDARG: Index 7 is outside 0..3\n"},
      {{"get", "Application", "Codecs"}, 0, "~ ICodecs\n"},
      {{"call", "VexoSrvCP", "SendTraceMessage", "hello"}, 0, ""},
      {{"members", "Application"}, 0, "~method Init()\n"},
      {{"members", "IConnectionPoint"}, 0, "method Advise() : ulong\nmethod Unadvise(ulong cookie)\n"},
      {{"get", "Application", "NoSuchProperty"}, 2, ""},
      {{"put", "Application", "PollingPeriod", "fast"}, 2, ""},
      {{"call", "Application", "SendAlertEvent", "1"}, 2, ""},
      {{"get", "Codecs/7", "CodecIndex"}, 1, ""},
      {{"get", "Application"}, 2, ""},
      {{"frobnicate"}, 2, ""},
  };
  for (const VexoctlCase& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    integration::RunResult r = Vexoctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    if (c.out.starts_with("~")) {
      EXPECT_NE(r.out.find(c.out.substr(1)), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out, c.out) << r.err;
    }
  }
}

}  // namespace
}  // namespace vexosrv::client_test
