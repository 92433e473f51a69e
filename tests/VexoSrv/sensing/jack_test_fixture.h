// Jacks on a small owner of their own over the in-process simulated codec of a
// board: the fixture the jack tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/sensing/jack.h"
#include "automation/status.h"
#include "simulator/board.h"
#include "simulator/simulated_device.h"
#include "tests/VexoSrv/sensing/test_sensing_context.h"

namespace vexosrv::testing {

class JackTest : public ::testing::Test {
 protected:
  void Load(const std::string& board) {
    if (context_) TearDown();  // another board: let the first one's objects go
    const kdrv22a_sim::Board b = kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/" + board + ".json");
    device_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(b, 1);
    context_ = std::make_shared<TestSensingContext>(device_);
    codec_ = automation::MakeRef<Codec>(context_);
    context_->codecs.push_back(codec_);
    ASSERT_EQ(codec_->Init(0), automation::S_OK);
  }
  void SetUp() override { Load("default"); }
  // The codec and the jacks hold the context, and the context lists them.
  void TearDown() override {
    context_->jacks->clear();
    context_->codecs.clear();
  }

  // A jack of the Application's collection, numbered like its settings key.
  automation::Ref<Jack> AddJack(int16_t number, int pin, int16_t codec = 0) {
    automation::Ref<Jack> jack = automation::MakeRef<Jack>(context_);
    EXPECT_EQ(jack->Init(number, static_cast<AC97FunctionCode>(pin), codec), automation::S_OK);
    context_->jacks->push_back(jack);
    return jack;
  }

  // A plug switch on a line that a plug pulls low, read as 1 while plugged.
  void WireSwitch(Jack& jack, GpioNames line) {
    ASSERT_EQ(jack.put_JackSwitchGpioIndex(line), automation::S_OK);
    automation::Ref<IGPIO> gpio = Line(line);
    ASSERT_EQ(gpio->put_Input(1), automation::S_OK);
    ASSERT_EQ(gpio->put_Sticky(0), automation::S_OK);
    ASSERT_EQ(gpio->put_Inverted(1), automation::S_OK);
  }

  automation::Ref<IGPIO> Line(GpioNames name) {
    automation::Ref<IGPIOs> lines;
    EXPECT_EQ(codec_->get_GPIOs(&lines), automation::S_OK);
    automation::Ref<IGPIO> line;
    EXPECT_EQ(lines->Item(name, &line), automation::S_OK);
    return line;
  }

  automation::Ref<IPin> PinOf(int fc) {
    automation::Ref<IPins> pins;
    EXPECT_EQ(codec_->get_Pins(&pins), automation::S_OK);
    automation::Ref<IPin> pin;
    EXPECT_EQ(pins->Item(fc, &pin), automation::S_OK);
    return pin;
  }

  void Plug(int simJack, kdrv22a_sim::DeviceKind kind, uint32_t ohms = 0) {
    ASSERT_TRUE(device_->Plug(simJack, {kind, ohms}));
  }

  int32_t Query(Jack& jack) {
    int32_t answer = -2;
    EXPECT_EQ(jack.QuerySwitch(&answer), automation::S_OK);
    return answer;
  }
  int32_t InUse(Jack& jack) {
    int32_t value = -2;
    EXPECT_EQ(jack.get_InUse(&value), automation::S_OK);
    return value;
  }

  JackSense Sensed(Jack& jack) {
    JackSense device = jsUnknown;
    EXPECT_EQ(jack.get_SensedDevice(&device), automation::S_OK);
    return device;
  }
  // One attempt and its analysis, as the sense manager runs them each tick.
  JackSense Attempt(Jack& jack) {
    EXPECT_EQ(jack.TakeImpedanceMeasurement(), automation::S_OK);
    JackSense device = jsUnknown;
    EXPECT_EQ(jack.AnalyzeSense(&device), automation::S_OK);
    return device;
  }
  struct SenseResult {
    JackSense device = jsUnknown;
    int attempt = 0;  // the attempt (from 1) whose analysis named the device; 0 none did
  };
  // A sense run: set up, attempts until a device is named or `limit` are
  // spent, then the set-up undone.
  SenseResult SenseRun(Jack& jack, int limit = 12) {
    SenseResult result;
    EXPECT_EQ(jack.ConfigureForJackSense(1), automation::S_OK);
    for (int attempt = 1; attempt <= limit && result.device == jsUnknown; ++attempt) {
      result.device = Attempt(jack);
      if (result.device != jsUnknown) result.attempt = attempt;
    }
    EXPECT_EQ(jack.ConfigureForJackSense(0), automation::S_OK);
    return result;
  }

  std::shared_ptr<kdrv22a_sim::SimulatedDevice> device_;
  std::shared_ptr<TestSensingContext> context_;
  automation::Ref<Codec> codec_;
};

// Default board: simulator jack 4 is front-green on pin 1 with its switch on
// gpio0, jack 5 front-pink on pin 6 with its switch on gpio1. Rear-green
// (simulator jack 0) is on pin 0, rear-pink (jack 2) on pin 5. Pins 0 and 1
// measure and have headphone drive; pin 5 measures without drive; pin 6 cannot
// measure.
constexpr int kFrontGreen = 4;
constexpr int kFrontGreenPin = 1;
constexpr int kRearGreen = 0;
constexpr int kRearGreenPin = 0;
constexpr int kRearPink = 2;
constexpr int kRearPinkPin = 5;
constexpr int kFrontPinkPin = 6;

}  // namespace vexosrv::testing
