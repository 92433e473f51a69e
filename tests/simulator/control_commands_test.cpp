// The text controls: each command changes the device as asked, and a bad
// command is refused without changing anything.
#include <gtest/gtest.h>

#include "simulator/control_commands.h"
#include "tests/simulator/codec_client.h"

namespace kdrv22a_sim::testing {
namespace {

// Each test gets a fresh device built from the docking board, so commands in one test cannot leak
// into another.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("docking")), 1);
  }
  // The line is split into words exactly as a control socket would deliver it.
  ControlResult Run(const std::string& line) { return RunControlCommand(*device, SplitWords(line)); }
  std::shared_ptr<SimulatedDevice> device;
};

TEST_F(Controls, CommandsChangeTheDevice) {
  EXPECT_TRUE(Run("plug side-mic mic").ok);
  // Jack names from the board resolve to indices, here side-mic to jack 1.
  EXPECT_EQ(device->hardware().Plugged(1).kind, DeviceKind::kMicrophone);
  // Jacks count from 0, as the engine's jack index does.
  EXPECT_TRUE(Run("plug 0 loose").ok);
  EXPECT_EQ(device->hardware().Plugged(0).kind, DeviceKind::kLooseMicrophone);
  EXPECT_TRUE(Run("plug 0 470ohm").ok);
  // An ohm value carries its number in the plugged-device record.
  EXPECT_EQ(device->hardware().Plugged(0), (PluggedDevice{DeviceKind::kOhms, 470}));
  EXPECT_TRUE(Run("unplug 0").ok);
  EXPECT_TRUE(device->hardware().Plugged(0).IsOpen());
  EXPECT_TRUE(Run("dock on").ok);
  EXPECT_TRUE(device->hardware().Docked());
  EXPECT_TRUE(Run("stop").ok);
  EXPECT_TRUE(device->Stopped());
  EXPECT_TRUE(Run("resume").ok);
  EXPECT_FALSE(device->Stopped());
  // The two numbers are the noise percent and the share of invalid readings.
  EXPECT_TRUE(Run("noise 2.5 0.2").ok);
  EXPECT_DOUBLE_EQ(device->hardware().NoisePercent(), 2.5);
  EXPECT_DOUBLE_EQ(device->hardware().InvalidShare(), 0.2);
  EXPECT_TRUE(Run("busy 7").ok);
  EXPECT_EQ(device->hardware().BusyReads(), 7);
  EXPECT_TRUE(Run("level -45").ok);
  EXPECT_FLOAT_EQ(device->dsp().inputLevelDb, -45.0f);
  auto jacks = Run("jacks");
  // The listing includes the board's dock jacks.
  EXPECT_NE(jacks.text.find("dock-green"), std::string::npos);
}

TEST_F(Controls, BadCommandsAreRefusedAndChangeNothing) {
  // The bad lines cover an empty line, missing arguments, an out-of-range jack, unknown names and
  // kinds, negative or non-numeric values, a share of 2 where 0.2 passed, and unknown commands.
  const char* bad[] = {"", "plug", "plug 9 mic", "plug side-mic trumpet", "unplug nowhere",
                       "dock maybe", "noise -1", "noise 5 2", "noise x", "busy -3", "busy many",
                       "level loud", "dump everything", "log many", "reboot"};
  // The register dump, DSP dump and jack list together are the snapshot that refused commands must
  // not change.
  const std::string before = device->DumpRegisters() + device->DumpDsp() + device->DescribeJacks();
  for (const char* line : bad) {
    auto r = Run(line);
    EXPECT_FALSE(r.ok) << line;
    // Every refusal carries a message.
    EXPECT_FALSE(r.text.empty()) << line;
  }
  EXPECT_EQ(device->DumpRegisters() + device->DumpDsp() + device->DescribeJacks(), before);
  // Noise is checked directly, in case the snapshot does not show it.
  EXPECT_DOUBLE_EQ(device->hardware().NoisePercent(), 0.0);
}

TEST_F(Controls, LogShowsRecentRequests) {
  CodecClient client(device);
  client.ReadValue(0, 0x26);
  uint16_t word = 0;
  client.ReadBiosWord(&word);
  // The log's last two entries hold the register read and the BIOS request, in its own text
  // format.
  auto log = Run("log 2");
  ASSERT_TRUE(log.ok);
  EXPECT_NE(log.text.find("read c0 0x026 -> 0x000F"), std::string::npos) << log.text;
  EXPECT_NE(log.text.find("GET_BIOS_DATA"), std::string::npos) << log.text;
}

}  // namespace
}  // namespace kdrv22a_sim::testing
