// The input monitor: the block it reads and sends, and the gain it keeps.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "VexoSrv/streams/monitor.h"
#include "automation/object.h"
#include "driver/command_set.h"
#include "tests/VexoSrv/streams/test_streams_context.h"

namespace vexosrv::testing {
namespace {

using automation::MakeRef;
using automation::S_OK;
using Block = std::array<uint8_t, 16>;

// A driver that answers reads with `answer` (or fails them) and records every
// block sent; sends fail when `sendFails`.
struct FakeDriver {
  bool readFails = false;
  bool sendFails = false;
  driver::PluginControlBlock answer{};
  std::vector<driver::PluginControlBlock> sent;
  int reads = 0;

  // Only IOCTL_PLUGIN_GET_CTRLS is treated as a read. Every other code is taken as a send and
  // parsed for inspection.
  int operator()(uint32_t code, Block* block) {
    if (code == driver::IOCTL_PLUGIN_GET_CTRLS) {
      ++reads;
      // Returns 5 to stand for a failed driver call; any nonzero return is a failure.
      if (readFails) return 5;
      *block = driver::EncodePluginControl(answer);
      return 0;
    }
    sent.push_back(*driver::ParsePluginControl(*block));
    return sendFails ? 5 : 0;
  }
};

// The gain is the block's parameter read as a float.
float Gain(const driver::PluginControlBlock& block) { return driver::ParameterAsFloat(block); }

struct InitCase {
  const char* name;
  bool readFails;
  uint32_t driverFlags;
  float driverGain;
  // The flags Init must send back, which may differ from what the driver reported.
  uint32_t flagsSent;
};

class MonitorInit : public ::testing::TestWithParam<InitCase> {};

// Whatever gain the driver reports (6, -80 or 0), Init sends -30 dB. It keeps the driver's flags,
// or 0 when the read fails.
TEST_P(MonitorInit, SendsMinusThirtyWithTheFlagsTheDriverReported) {
  const InitCase& c = GetParam();
  auto context = std::make_shared<TestStreamsContext>(nullptr);
  FakeDriver driver;
  driver.readFails = c.readFails;
  driver.answer.header = {16, driver::kEffectInputMonitor, 0, c.driverFlags};
  driver::SetParameterFloat(driver.answer, c.driverGain);
  // The lambda captures driver by reference, and driver is declared before monitor, so it outlives
  // the monitor.
  context->pluginControls = [&](uint32_t code, Block* block) { return driver(code, block); };
  auto monitor = MakeRef<Monitor>(context);

  ASSERT_EQ(monitor->Init(), S_OK);
  EXPECT_EQ(driver.reads, 1);
  ASSERT_EQ(driver.sent.size(), 1u);
  EXPECT_EQ(driver.sent[0].header.length, 16u);
  EXPECT_EQ(driver.sent[0].header.effectId, driver::kEffectInputMonitor);
  EXPECT_EQ(driver.sent[0].header.flags, c.flagsSent);
  EXPECT_EQ(Gain(driver.sent[0]), -30.0f);
  float gain = 0;
  ASSERT_EQ(monitor->get_GaindB(&gain), S_OK);
  EXPECT_EQ(gain, -30.0f);

  // A new gain goes out whole, with the same flags; reading it asks nothing.
  ASSERT_EQ(monitor->put_GaindB(-12.5f), S_OK);
  ASSERT_EQ(driver.sent.size(), 2u);
  EXPECT_EQ(driver.sent[1].header.flags, c.flagsSent);
  EXPECT_EQ(Gain(driver.sent[1]), -12.5f);
  const Block raw = driver::EncodePluginControl(driver.sent[1]);
  const float expected = -12.5f;
  // Bytes 12..15 of the encoded block hold the gain's four bytes.
  EXPECT_EQ(std::memcmp(raw.data() + 12, &expected, 4), 0) << "an IEEE single, little-endian";
  ASSERT_EQ(monitor->get_GaindB(&gain), S_OK);
  EXPECT_EQ(gain, -12.5f);
  // Still one read and two sends, because get_GaindB answers from the kept block.
  EXPECT_EQ(driver.reads, 1);
  EXPECT_EQ(driver.sent.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Answers, MonitorInit,
                         ::testing::Values(InitCase{"EnabledStage", false, 1, 6.0f, 1},
                                           InitCase{"DisabledStage", false, 0, -80.0f, 0},
                                           InitCase{"OtherFlagBitsKept", false, 0x81, 0.0f, 0x81},
                                           InitCase{"ReadFails", true, 1, 6.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Monitor, AFailedSendIsTheDriverBlockStatusAndTheGainIsStillKept) {
  auto context = std::make_shared<TestStreamsContext>(nullptr);
  FakeDriver driver;
  context->pluginControls = [&](uint32_t code, Block* block) { return driver(code, block); };
  auto monitor = MakeRef<Monitor>(context);
  driver.sendFails = true;
  // Both the Init and the put return kDriverBlockFailed, yet the new gain is kept locally.
  EXPECT_EQ(monitor->Init(), automation::kDriverBlockFailed);
  EXPECT_EQ(monitor->put_GaindB(-12.5f), automation::kDriverBlockFailed);
  float gain = 0;
  ASSERT_EQ(monitor->get_GaindB(&gain), S_OK);
  EXPECT_EQ(gain, -12.5f);
}

TEST(Monitor, WithoutADriverEverySendFailsAndNothingElseDoes) {
  // With no plug-in driver, the context returns -1 for every call, so both Init's read and its
  // send fail.
  auto monitor = MakeRef<Monitor>();
  float gain = 1;
  ASSERT_EQ(monitor->get_GaindB(&gain), S_OK);
  EXPECT_EQ(gain, 0.0f) << "before Init the block is all zeros";
  EXPECT_EQ(monitor->Init(), automation::kDriverBlockFailed);
  ASSERT_EQ(monitor->get_GaindB(&gain), S_OK);
  // The failed Init still leaves -30 dB as the kept gain.
  EXPECT_EQ(gain, -30.0f);
}

}  // namespace
}  // namespace vexosrv::testing
