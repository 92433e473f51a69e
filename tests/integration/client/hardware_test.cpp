// The hardware model as a terminal user reaches it: vexoctl against the activated
// server on the simulated default board, with the register traffic visible in the
// simulator's request log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/integration/client/client_fixture.h"

namespace vexosrv::client_test {
namespace {

class HardwareOverBusTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    sandbox_->InstallBoard();
    sandbox_->StartSimulator();
  }
};

struct Case {
  std::vector<std::string> args;
  int exitCode;
  std::string out;  // the whole output, or "~text" for output containing text
};

TEST_F(HardwareOverBusTest, CodecPinGpioAndChannelMembers) {
  auto client = Attach();  // holds the initialised Application between vexoctl runs
  const std::vector<Case> cases = {
      {{"get", "Codecs/0", "ChipID"}, 0, "~kCodecModel09"},
      {{"get", "Codecs/0/Pins", "Count"}, 0, "15\n"},
      {{"get", "Codecs/0/GPIOs", "Count"}, 0, "7\n"},
      {{"get", "Codecs/0/Pins/1", "PinName"}, 0, "Pins 39/41\n"},
      // out-of-range puts are refused and change nothing
      {{"get", "Codecs/0/Pins/1", "MicBiasMode"}, 0, "~0"},
      {{"put", "Codecs/0/Pins/1", "MicBiasMode", "4"}, 1, "~E_INVALIDARG: MicBiasMode 4 is outside 0..3\n"},
      {{"get", "Codecs/0/Pins/1", "MicBiasMode"}, 0, "~0"},
      {{"put", "Codecs/0", "GpioMuxIndex", "7"}, 1, "~E_INVALIDARG: GpioMuxIndex 7 is outside -1..5\n"},
      {{"get", "Codecs/0", "GpioMuxIndex"}, 0, "~-1"},
      {{"put", "Codecs/0", "GpioMuxType", "1"}, 1, "~E_INVALIDARG: GpioMuxType 1 is outside 0..0\n"},
      // an enumeration member takes its own enumeration's names only
      {{"put", "Codecs/0/Pins/1", "Configuration", "kSpkrCfgQuad"}, 2, "~neither a number nor a name of JackSense"},
      // a function code outside the codec's pin groups never reaches the arithmetic
      // of a channel that finds the pin by its index
      {{"call", "Codecs/0/Pins/1", "Init", "0", "0", "1"}, 0, ""},
      {{"call", "Codecs/0/Pins/0", "Init", "0", "0", "2147483647"}, 1, "~fc 2147483647 is outside 0..14"},
      {{"get", "Codecs/0/Pins/1/Channels/0", "BufferDelays"}, 0, "~"},
      // a register-backed field written and read back through the codec
      {{"put", "Codecs/0", "JackSenseDoubleRate", "5"}, 0, ""},
      {{"get", "Codecs/0", "JackSenseDoubleRate"}, 0, "1\n"},
      {{"call", "Codecs/0/Pins/3", "MeasureImpedance", "0", "1", "0"}, 1,
       "~MeasureImpedance not supported on this pin"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    integration::RunResult r = Vexoctl(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    const std::string text = r.out + r.err;
    if (c.out.starts_with("~")) {
      EXPECT_NE(text.find(c.out.substr(1)), std::string::npos) << text;
    } else {
      EXPECT_EQ(r.out, c.out) << r.err;
    }
  }
}

TEST_F(HardwareOverBusTest, RegisterTrafficReachesTheSimulatedCodec) {
  auto client = Attach();
  ASSERT_EQ(Vexoctl({"put", "Codecs/0", "Register", "0x6E", "7", "7", "1"}).exitCode, 0);
  integration::RunResult read = Vexoctl({"get", "Codecs/0", "Register", "0x6E", "7", "7"});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "1\n");
  integration::RunResult log = sandbox_->SimCtl({"log", "20"});
  ASSERT_EQ(log.exitCode, 0) << log.err;
  EXPECT_NE(log.out.find("6E"), std::string::npos) << log.out;
}

}  // namespace
}  // namespace vexosrv::client_test
