// Impedance readings through the simulated sense engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VexoSrv/hardware/pin_measure.h"
#include "automation/error_info.h"
#include "simulator/plugged_device.h"
#include "tests/VexoSrv/hardware/hardware_test_env.h"

namespace vexosrv::testing {
namespace {

using automation::Ref;
using automation::S_OK;
using kdrv22a_sim::DeviceKind;
using kdrv22a_sim::PluggedDevice;

TEST(SenseDetailsTest, DecodesRawImpedanceOnly) {
  const std::pair<uint16_t, int32_t> cases[] = {
      {0x0A85, 500},   {0x0AFF, 63000}, {0x0A05, 5},   {0x0A4A, 100}, {0x0AC1, 1000}, {0x0A00, 0},
      {0x0B85, -1},    {0x0985, -1},    {0x0185, -1},  {0x0600, -1},  {0xFFFF, -1},   {0x1A85, -1},
      {0x2A85, 500},  // bits above 12 are not part of the type
  };
  for (auto [details, ohms] : cases) EXPECT_EQ(DecodeSenseDetails(details), ohms) << std::hex << details;
}

class PinMeasureTest : public PinTest {
 protected:
  int32_t Measure(int fc, int16_t tipRing = 0, int16_t winComp = 1, int32_t disableStereoPair = 0) {
    int32_t ohms = -2;
    EXPECT_EQ(PinAt(fc)->MeasureImpedance(&ohms, tipRing, winComp, disableStereoPair), S_OK);
    return ohms;
  }
};

TEST_F(PinMeasureTest, ReadsWhatIsPlugged) {
  Start();
  struct Case {
    std::string what;
    int jack, fc;
    PluggedDevice device;
    int32_t ohms;
  };
  // Jacks of the default board: 0 on pins 35/36, 1 on 23/24, 2 on 21/22, 4 on 39/41.
  const Case cases[] = {
      {"500 ohms", 0, 0, {DeviceKind::kOhms, 500}, 500},
      {"63000 ohms", 0, 0, {DeviceKind::kOhms, 63000}, 63000},
      {"beyond the scale", 0, 0, {DeviceKind::kOhms, 150000}, 63000},
      {"microphone", 2, 5, {DeviceKind::kMicrophone}, 1500},
      {"line source (680 ohms in two digits)", 1, 7, {DeviceKind::kLineSource}, 700},
      {"open socket", 0, 0, {DeviceKind::kOpen}, -1},
      {"headphone without the amplifier", 4, 1, {DeviceKind::kHeadphone}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(simulated_->Plug(c.jack, c.device));
    EXPECT_EQ(Measure(c.fc), c.ohms);
  }
}

TEST_F(PinMeasureTest, HeadphoneReadsThroughTheAmplifier) {
  Start();
  ASSERT_TRUE(simulated_->Plug(4, {DeviceKind::kHeadphone}));
  ASSERT_EQ(PinAt(1)->put_DrivingHeadphones(1), S_OK);
  EXPECT_EQ(Measure(1), 250);
}

TEST_F(PinMeasureTest, IssuesExactlyItsRegisterSequence) {
  Start();
  ASSERT_TRUE(simulated_->Plug(0, {DeviceKind::kOhms, 500}));
  const size_t from = PagedCount();
  EXPECT_EQ(Measure(0, /*tipRing=*/3, /*winComp=*/1, /*disableStereoPair=*/0), 500);
  // Vendor registers are each preceded by the unlock writes, left out here.
  const std::vector<std::string> expected = {
      "r 0:64", "r 0:66",                          // current routing, read and left
      "r 0:70", "w 0:70=0000", "r 0:70",           // 0x70 = 0
      "r 0:76", "w 0:76=0000", "r 0:76",           // stereo pair kept
      "r 0:70", "w 0:70=0002", "r 0:70",           // 0x70 = 2
      "r 0:78", "w 0:78=0101", "r 0:78",           // window compensation + 256
      "r 0:70", "w 0:70=0000", "r 0:70",           // 0x70 = 0
      "r 1:66", "w 1:66=0001", "r 1:66",           // function 0, ring (TipRing 3 -> 1)
      "r 1:68", "w 1:68=0010", "r 1:68",           // sense enable
      "r 1:68",                                    // read once
      "r 0:24",                                    // nothing running
      "r 0:24", "w 0:24=1000", "r 0:24",           // start
      "r 0:24", "r 0:24",                          // polled until the engine is done
      "r 1:68", "r 1:66", "r 1:6A",                // accepted: the result
  };
  EXPECT_EQ(RegisterTraffic(from), expected);
}

TEST_F(PinMeasureTest, DisabledStereoPairAndOtherModels) {
  Start();
  size_t from = PagedCount();
  Measure(0, 0, 2, 1);
  std::vector<std::string> traffic = RegisterTraffic(from);
  ASSERT_GE(traffic.size(), 13u);
  EXPECT_EQ(traffic[6], "w 0:76=0001");
  EXPECT_EQ(traffic[12], "w 0:78=0102");

  app_.reset();
  Start("model07");
  ASSERT_TRUE(simulated_->Plug(0, {DeviceKind::kOhms, 2200}));
  from = PagedCount();
  EXPECT_EQ(Measure(0, 0, 6, 0), 2200);
  traffic = RegisterTraffic(from);
  // Only the window compensation's two bits, then the function select.
  const std::vector<std::string> head(traffic.begin(), traffic.begin() + 4);
  EXPECT_EQ(head, (std::vector<std::string>{"r 0:78", "w 0:78=0002", "r 0:78", "r 1:66"}));
}

TEST_F(PinMeasureTest, StalledOrInvalidCyclesReadMinusOne) {
  Start();
  ASSERT_TRUE(simulated_->Plug(0, {DeviceKind::kOhms, 500}));
  struct Case {
    std::string what;
    int busyReads;
    double invalidShare;
  };
  const Case cases[] = {
      {"every result invalid", 3, 1.0},
      {"cycle never ends", 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    simulated_->SetBusyReads(c.busyReads);
    simulated_->SetNoise(0, c.invalidShare);
    const size_t from = PagedCount();
    EXPECT_EQ(Measure(0), -1);
    // At most the ten waits, the hundred polls and the reads of the result.
    size_t reads = 0;
    for (const std::string& line : RegisterTraffic(from)) reads += line[0] == 'r' && line.substr(2) == "0:24";
    EXPECT_LE(reads, 111u);
  }
}

TEST_F(PinMeasureTest, CycleStillRunningFromBeforeIsNotWaitedOnForever) {
  Start();
  simulated_->SetBusyReads(50);
  // Start a cycle by hand, then measure: ten waits are not enough.
  app_->registers().MaskedWrite(0, 0x24, 1, 12, 12, true);
  const size_t from = PagedCount();
  EXPECT_EQ(Measure(0), -1);
  const std::vector<std::string> traffic = RegisterTraffic(from);
  size_t polls = 0;
  for (const std::string& line : traffic) polls += line == "r 0:24";
  EXPECT_EQ(polls, 10u);
  EXPECT_EQ(std::count(traffic.begin(), traffic.end(), "w 0:24=1000"), 0);
}

TEST_F(PinMeasureTest, UnsupportedPinFailsWithItsText) {
  Start();
  for (int fc : {3, 6, 8, 14}) {
    int32_t ohms = 0;
    const size_t before = PagedCount();
    automation::ClearErrorInfo();
    EXPECT_TRUE(automation::Failed(PinAt(fc)->MeasureImpedance(&ohms, 0, 1, 0))) << fc;
    EXPECT_EQ(automation::TakeErrorInfo(), "MeasureImpedance not supported on this pin");
    EXPECT_EQ(PagedCount(), before);
  }
}

}  // namespace
}  // namespace vexosrv::testing
