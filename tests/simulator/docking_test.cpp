// Docking: the dock codec and its jacks come and go, the BIOS word carries the
// dock bit, and a returning dock codec starts from its power-on state.
#include <gtest/gtest.h>

#include <cerrno>

#include "driver/command_set.h"
#include "simulator/codec_ids.h"
#include "tests/simulator/codec_client.h"

namespace kdrv22a_sim::testing {
namespace {

// Each test builds a fresh device from the "docking" board with seed 1, so the dock state and the
// dock codec's registers never carry over between tests.
class DockingBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("docking")), 1);
    client = std::make_unique<CodecClient>(device);
  }
  // Sends a codec-count request through the client's channel and returns the parsed count; a
  // nonzero status is recorded as a failure but the test goes on.
  int CodecCount() {
    driver::CodecCountBlock in = driver::BuildCodecCountRequest(), out{};
    EXPECT_EQ(client->channel().SendRequest(driver::IOCTL_GETNUM_CODECS, in, out), 0);
    return *driver::ParseCodecCount(out);
  }
  // The word starts at 0, so a failed read also shows up as no bits set, including the 0x0400 dock
  // bit.
  uint16_t Bios() {
    uint16_t word = 0;
    EXPECT_EQ(client->ReadBiosWord(&word), 0);
    return word;
  }
  std::shared_ptr<SimulatedDevice> device;
  std::unique_ptr<CodecClient> client;
};

// The table runs undocked, docked, undocked again, so the last row checks that removing a dock
// takes its codec and bit away again; codec 1 is the dock codec and answers EINVAL to reads and
// writes whenever it is absent.
TEST_F(DockingBoard, DockStateShowsInCodecCountBiosWordAndRegisterAccess) {
  struct Case {
    bool docked;
    int codecs;
    uint16_t dockBit;
    int codec1Status;
  } cases[] = {{false, 1, 0, EINVAL}, {true, 2, 0x0400, 0}, {false, 1, 0, EINVAL}};
  for (const auto& c : cases) {
    ASSERT_TRUE(device->SetDocked(c.docked));
    EXPECT_EQ(CodecCount(), c.codecs);
    // The raw 0x0400 bit and the driver's IsDocked helper are checked separately, so a change to
    // either one alone is caught.
    EXPECT_EQ(Bios() & 0x0400, c.dockBit);
    EXPECT_TRUE(driver::IsDocked(Bios()) == c.docked);
    uint16_t v = 0;
    EXPECT_EQ(client->Read(1, 0x7E, &v), c.codec1Status);
    EXPECT_EQ(client->Write(1, 0x02, 0x0000), c.codec1Status);  // codec address 2
  }
}

// The read statuses are ignored; if docking failed, all three values stay 0 and the comparisons
// fail instead.
TEST_F(DockingBoard, DockCodecReportsItsIdentity) {
  device->SetDocked(true);
  uint16_t maker = 0, model = 0, ssid = 0;
  client->Read(1, 0x7C, &maker);
  client->Read(1, 0x7E, &model);
  client->Read(1, 0x164, &ssid);
  EXPECT_EQ(maker, kBrivanor);
  EXPECT_EQ(model, kCodecModel09);
  EXPECT_EQ(ssid, 0x0912);
}

// The read-back of 2 before undocking shows the write took effect, so the later 0 comes from a
// reset on redocking; 0x4C also returns to 0x000F after being written as 0.
TEST_F(DockingBoard, ReturningDockCodecStartsFromPowerOnDefaults) {
  device->SetDocked(true);
  // Sets bits 0..1 of register 0x68 on the dock codec to 2.
  client->MaskedWrite(1, 0x68, 2, 0, 1);
  client->Write(1, 0x4C, 0x0000);
  EXPECT_EQ(client->MaskedRead(1, 0x68, 0, 1), 2);
  device->SetDocked(false);
  device->SetDocked(true);
  EXPECT_EQ(client->MaskedRead(1, 0x68, 0, 1), 0);
  EXPECT_EQ(client->ReadValue(1, 0x4C), 0x000F);
}

// A jack on the dock can hold a plug while undocked, but it is not connected until the dock
// arrives; clearing bit 8 of 0x3E powers the dock codec's GPIO inputs before the switch is read.
TEST_F(DockingBoard, DockJacksAreCutOffWhileUndocked) {
  const int dockGreen = device->board().FindJack("dock-green");
  device->Plug(dockGreen, {DeviceKind::kPoweredSpeakers, 0});
  EXPECT_FALSE(device->hardware().JackConnected(dockGreen));
  device->SetDocked(true);
  client->SetBit(1, 0x3E, 8, 0);
  EXPECT_EQ(client->Bit(1, 0x54, 0), 0);  // active-low switch: plugged
  // Powered speakers read above 5000 ohms; once the plug is pulled, the measurement gives -1.
  EXPECT_GT(client->MeasureImpedance(1, 0), 5000);
  device->Plug(dockGreen, {DeviceKind::kOpen, 0});
  EXPECT_EQ(client->Bit(1, 0x54, 0), 1);
  EXPECT_EQ(client->MeasureImpedance(1, 0), -1);
}

// The default board has no dock, so SetDocked returns false, and the BIOS word must still read
// with status 0 but without the 0x0400 bit.
TEST(BoardWithoutDock, RefusesToDock) {
  auto device = std::make_shared<SimulatedDevice>(LoadBoardFile(BoardPath("default")), 1);
  EXPECT_FALSE(device->SetDocked(true));
  CodecClient client(device);
  // 0xFFFF is the starting value, so the check only passes if the read actually wrote a word with
  // bit 0x0400 clear.
  uint16_t word = 0xFFFF;
  ASSERT_EQ(client.ReadBiosWord(&word), 0);
  EXPECT_EQ(word & 0x0400, 0);
}

}  // namespace
}  // namespace kdrv22a_sim::testing
