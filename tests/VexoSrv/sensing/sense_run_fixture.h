// A small owner with the default board's codec, a sense oscillator and a
// jack sense manager, ticked as the owner's polling tick does (sense oscillator
// first, then the manager), and the jacks the sense cases plug devices into.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_mgr.h"
#include "VexoSrv/sensing/js_osc.h"
#include "simulator/board.h"
#include "simulator/simulated_device.h"
#include "tests/VexoSrv/sensing/test_sensing_context.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {

using Trigger = std::tuple<ePolicyTriggers, int32_t, int32_t>;
using Tone = std::pair<bool, uint32_t>;

constexpr int32_t kPeriod = 500;
// Default board: simulator jack 4 is front-green on pin 1 with its switch on
// gpio0, jack 5 front-pink on pin 6 with its switch on gpio1.
constexpr int kFrontGreen = 4;
constexpr int kFrontGreenPin = 1;
constexpr int kFrontPink = 5;
constexpr int kFrontPinkPin = 6;

class JackSenseMgrTest : public ::testing::Test {
 protected:
  void Load(const std::string& board, int codecs) {
    const kdrv22a_sim::Board b = kdrv22a_sim::LoadBoardFile(std::string(KDRV22A_BOARDS_DIR) + "/" + board + ".json");
    device_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(b, 1);
    context_ = std::make_shared<TestSensingContext>(device_);
    context_->pollingPeriod = kPeriod;
    for (int i = 0; i < codecs; ++i) {
      automation::Ref<Codec> codec = automation::MakeRef<Codec>(context_);
      context_->codecs.push_back(codec);
      (void)codec->Init(static_cast<int16_t>(i));  // an absent dock codec still takes its place
    }
    jsOsc_ = automation::MakeRef<JSOsc>(context_);
    context_->jsOsc = jsOsc_;
    manager_ = automation::MakeRef<JackSenseMgr>(context_);
  }
  void SetUp() override { Load("default", 1); }
  // The codecs, jacks and oscillator hold the context, and the context them.
  void TearDown() override {
    context_->jacks->clear();
    context_->codecs.clear();
    context_->jsOsc = nullptr;
  }

  // One polling tick; returns the manager's state after it.
  eJSMState Tick() {
    EXPECT_SUCCEEDED(jsOsc_->TimerCallback(kPeriod));
    EXPECT_SUCCEEDED(manager_->TimerCallback(kPeriod));
    return State();
  }
  eJSMState State() {
    eJSMState state = jsmIdle;
    EXPECT_SUCCEEDED(manager_->get_State(&state));
    int16_t sensed = -1;
    EXPECT_SUCCEEDED(manager_->get_NumJacksBeingSensed(&sensed));
    EXPECT_EQ(sensed, 0);
    return state;
  }

  automation::Ref<Jack> AddJack(int16_t number, int pin, int16_t codec = 0) {
    automation::Ref<Jack> jack = automation::MakeRef<Jack>(context_);
    EXPECT_SUCCEEDED(jack->Init(number, static_cast<AC97FunctionCode>(pin), codec));
    context_->jacks->push_back(jack);
    return jack;
  }
  automation::Ref<IGPIO> Line(GpioNames name, int codec = 0) {
    automation::Ref<IGPIOs> lines;
    EXPECT_SUCCEEDED(context_->codecs[static_cast<size_t>(codec)]->get_GPIOs(&lines));
    automation::Ref<IGPIO> line;
    EXPECT_SUCCEEDED(lines->Item(name, &line));
    return line;
  }
  // A jack with its plug switch on `line` (pulled low by a plug), wanting to
  // hear of and configure for any device: it needs sense while something is
  // plugged in and not yet sensed. The front-pink jack unless told otherwise.
  automation::Ref<Jack> AddSensedJack(int16_t number = 5, int pin = kFrontPinkPin, GpioNames line = gpio1,
                                      int16_t codec = 0) {
    automation::Ref<Jack> jack = AddJack(number, pin, codec);
    EXPECT_SUCCEEDED(jack->put_JackSwitchGpioIndex(line));
    automation::Ref<IGPIO> gpio = Line(line, codec);
    EXPECT_SUCCEEDED(gpio->put_Input(1));
    EXPECT_SUCCEEDED(gpio->put_Sticky(0));
    EXPECT_SUCCEEDED(gpio->put_Inverted(1));
    EXPECT_SUCCEEDED(jack->put_Notify(jsbmAll));
    EXPECT_SUCCEEDED(jack->put_AutoConfigure(jsbmAll));
    return jack;
  }
  // A jack without a switch line (always in use) and without wishes (never
  // sensed), configured as `device`.
  automation::Ref<Jack> AddOutput(int16_t number, int pin, JackSense device) {
    automation::Ref<Jack> jack = AddJack(number, pin);
    EXPECT_SUCCEEDED(jack->put_Configuration(device));
    return jack;
  }
  void Plug(int simJack, kdrv22a_sim::DeviceKind kind) { ASSERT_TRUE(device_->Plug(simJack, {kind, 0})); }

  static bool MutedForSense(Jack& jack) {
    automation::Ref<IPin> pin;
    EXPECT_SUCCEEDED(jack.get_Pin(&pin));
    eMuteFlags flags = muteNone;
    EXPECT_SUCCEEDED(pin->get_MuteFlags(&flags));
    return (flags & muteJackSense) != 0;
  }

  std::shared_ptr<kdrv22a_sim::SimulatedDevice> device_;
  std::shared_ptr<TestSensingContext> context_;
  automation::Ref<JSOsc> jsOsc_;
  automation::Ref<JackSenseMgr> manager_;
};

}  // namespace vexosrv::testing
