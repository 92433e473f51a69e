// The hardware model needs nothing but its context: a codec built on a small
// owner of its own finds its chip, measures a plugged device, keeps its settings
// and raises its triggers there.
#include <gtest/gtest.h>

#include <memory>

#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/gpios.h"
#include "VexoSrv/hardware/pins.h"
#include "simulator/board.h"
#include "tests/VexoSrv/hardware/test_hardware_context.h"

namespace vexosrv::testing {
namespace {

using automation::MakeRef;
using automation::Ref;
using automation::S_OK;

class CodecOnOwnContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const kdrv22a_sim::Board board = kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/default.json");
    device_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(board, 1);
    context_ = std::make_shared<TestHardwareContext>(device_);
    codec_ = MakeRef<Codec>(context_);
    context_->codecs.push_back(codec_);
    ASSERT_EQ(codec_->Init(0), S_OK);
  }
  // The context lists the codec and the codec holds the context.
  void TearDown() override { context_->codecs.clear(); }

  std::shared_ptr<kdrv22a_sim::SimulatedDevice> device_;
  std::shared_ptr<TestHardwareContext> context_;
  Ref<Codec> codec_;
};

TEST_F(CodecOnOwnContextTest, FindsItsChipAndBuildsItsLinesAndPins) {
  AC97CodecID chip{};
  ASSERT_EQ(codec_->get_ChipID(&chip), S_OK);
  EXPECT_EQ(chip, kCodecModel09);
  EXPECT_EQ(codec_->gpios()->size(), 7u);
  EXPECT_EQ(codec_->pins()->size(), 15u);
}

TEST_F(CodecOnOwnContextTest, MeasuresAPluggedDeviceThroughItsPin) {
  ASSERT_TRUE(device_->Plug(0, {kdrv22a_sim::DeviceKind::kOhms, 500}));
  Ref<IPin> pin;
  ASSERT_EQ(codec_->pins()->Item(kfcPins35_36, &pin), S_OK);
  int32_t ohms = -1;
  ASSERT_EQ(pin->MeasureImpedance(&ohms, 0, 1, 0), S_OK);
  EXPECT_EQ(ohms, 500);
}

TEST_F(CodecOnOwnContextTest, KeepsSettingsAndRaisesTriggersInItsContext) {
  ASSERT_EQ(codec_->put_DACASwap(1), S_OK);
  ASSERT_EQ(codec_->SaveSettingsToRegistry(), S_OK);
  EXPECT_EQ((context_->settings[{"JackSense2\\Codec1", "DacASwap"}]), 1);

  Ref<IPin> pin;
  ASSERT_EQ(codec_->pins()->Item(kfcPins35_36, &pin), S_OK);
  ASSERT_EQ(pin->put_Configuration(jsHeadphone), S_OK);
  ASSERT_EQ(context_->triggers.size(), 1u);
  EXPECT_EQ(context_->triggers[0], std::make_tuple(kPolicyTriggerJackConfig, -1, static_cast<int32_t>(jsHeadphone)))
      << "no jack is wired to the pin in this context";
}

}  // namespace
}  // namespace vexosrv::testing
