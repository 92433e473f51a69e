// What a configuration does to a pin: routing, the microphone-bias rules and
// line, the stored configuration and the policy trigger.
#include <gtest/gtest.h>

#include <string>

#include "tests/VexoSrv/hardware/hardware_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::Ref;
using automation::S_OK;

// Pins 35/36 (fc 0) on the full model: microphone selector bits 0..2, line
// selector bits 8..10 of 0x66, output field bits 7..9 of 0x64, amplifier 0x68
// bits 0..1. Power-on: microphone from 21/22 (1), line from 23/24 (2).
struct RouteCase {
  // Checks what IPin::put_Configuration does on a freshly started default board: the routing
  // fields it writes into the simulated codec, the configuration read back, the value stored under
  // the jack's user key and the single jack-configuration trigger sent to the recording policy
  // manager. Each test reads registers with Peek or PeekField, so the checks see the chip's state
  // rather than the model's cache. Before acting, tests route the pin to DAC B and clear the
  // recorded triggers, so any clearing of the output and the trigger comparison come from the
  // configuration call alone. Looping tests reset app_ and call Start again, so every case begins
  // from power-on registers.
  JackSense value;
  // Passed to put_DigitalModel before configuring; in the speaker and headphone rows, 1 selects
  // pinOutputDacA and 0 selects pinOutputMixer for the output field.
  int32_t digitalModel;
  // Expected selector values; for example, jsMic moves the microphone selector to pins35_36 while
  // the line selector keeps its power-on pins23_24.
  int mic, line;
  bool inputFlag;
  // Zero in every input row: the DAC B routing set before the call must be cleared.
  int out;
  int headphone;
};

// One row per configuration value; jsCenterLFE is only listed with digital model 0, where it still
// routes to DAC C.
const RouteCase kRouteCases[] = {
    {jsNone, 1, pins21_22, pins23_24, true, 0, noHeadphone},
    {jsMic, 1, pins35_36, pins23_24, true, 0, noHeadphone},
    {jsSpkr, 1, pins21_22, pins23_24, false, pinOutputDacA, noHeadphone},
    {jsSpkr, 0, pins21_22, pins23_24, false, pinOutputMixer, noHeadphone},
    {jsHeadphone, 1, pins21_22, pins23_24, false, pinOutputDacA, hdph3536},
    {jsHeadphone, 0, pins21_22, pins23_24, false, pinOutputMixer, hdph3536},
    {jsLineIn, 1, pins21_22, pins35_36, true, 0, noHeadphone},
    {jsSurround, 1, pins21_22, pins23_24, false, pinOutputDacB, noHeadphone},
    {jsCenterLFE, 0, pins21_22, pins23_24, false, pinOutputDacC, noHeadphone},
    {jsSpdifIn, 1, pins21_22, pins23_24, true, 0, noHeadphone},
    {jsSpdifOut, 1, pins21_22, pins23_24, true, 0, noHeadphone},
    {jsAux, 1, pins21_22, pins35_36, true, 0, noHeadphone},
};

class PinRouteTest : public PinTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PinRouteTest, ConfigurationRoutesThePin) {
  const RouteCase& c = GetParam();
  Start();
  // The digital model is set before the pin is configured because it decides the output source
  // that put_Configuration writes.
  ASSERT_EQ(app_->put_DigitalModel(c.digitalModel), S_OK);
  Ref<IPin> pin = PinAt(0);
  // Start from a pin that is routed somewhere, so that clearing shows.
  ASSERT_EQ(pin->put_OutputMuxState(pinOutputDacB), S_OK);
  factory_->manager->triggers.clear();

  EXPECT_EQ(pin->put_Configuration(c.value), S_OK);

  // PeekField shifts and masks; for example, the line selector is (Peek(0x66) >> 8) & 7.
  EXPECT_EQ(PeekField(0x66, 0, 2), c.mic);
  EXPECT_EQ(PeekField(0x66, 8, 10), c.line);
  EXPECT_EQ(PeekField(0x64, 7, 9), c.out);
  EXPECT_EQ(PeekField(0x68, 0, 1), c.headphone);
  eMuteFlags flags = muteNone;
  EXPECT_SUCCEEDED(pin->get_MuteFlags(&flags));
  // Only the muteIsInput bit is compared; jsSpdifIn and jsSpdifOut both expect it set in this
  // table.
  EXPECT_EQ((flags & muteIsInput) != 0, c.inputFlag);
  JackSense back = jsUnknown;
  EXPECT_EQ(pin->get_Configuration(&back), S_OK);
  EXPECT_EQ(back, c.value);
  // Jack 0 of the board is wired to pins 35/36.
  EXPECT_EQ(UserValue("PinConfiguration", "JackSense2\\Jack1"), c.value);
  // Exactly one trigger, carrying jack index 0 and the new value.
  EXPECT_EQ(factory_->manager->triggers,
            (std::vector<RecordingPolicyMgr::Call>{{kPolicyTriggerJackConfig, 0, c.value}}));
}

INSTANTIATE_TEST_SUITE_P(FullModel, PinRouteTest, ::testing::ValuesIn(kRouteCases));

// Configuration 12 is stored and read back, but the three routing registers must match their
// snapshot taken after the DAC B routing.
TEST_F(PinTest, UnknownConfigurationIsRecordedButNotRouted) {
  Start();
  Ref<IPin> pin = PinAt(7);
  ASSERT_EQ(pin->put_OutputMuxState(pinOutputDacB), S_OK);
  const uint16_t out = Peek(0x64), in = Peek(0x66), misc = Peek(0x68);
  EXPECT_EQ(pin->put_Configuration(static_cast<JackSense>(12)), S_OK);
  // Only the mute flags are applied again: pins 23/24 have no reason set.
  EXPECT_EQ(Peek(0x64), out);
  EXPECT_EQ(Peek(0x66), in);
  EXPECT_EQ(Peek(0x68), misc);
  JackSense back = jsNone;
  EXPECT_SUCCEEDED(pin->get_Configuration(&back));
  EXPECT_EQ(back, 12);
  // Pin fc 7 (pins 23/24) belongs to the jack whose key is Jack2.
  EXPECT_EQ(UserValue("PinConfiguration", "JackSense2\\Jack2"), 12);
}

TEST_F(PinTest, MicrophoneBiasRulesRefuseTheRouting) {
  struct Case {
    std::string what;
    GpioNames biasLine;
    MicBiasMode mode;
    JackSense value;
    bool routed;
  };
  const Case cases[] = {
      {"microphone without a bias line", gpioUnassociated, MicBiasModeNormal, jsMic, false},
      {"microphone with a hardwired bias", gpioUnassociated, MicBiasModeHardwired, jsMic, true},
      {"microphone with a bias line", gpio2, MicBiasModeNormal, jsMic, true},
      {"speaker on a hardwired bias", gpioUnassociated, MicBiasModeHardwired, jsSpkr, false},
      {"line input on a hardwired bias", gpioUnassociated, MicBiasModeHardwired, jsLineIn, false},
      {"speaker without a bias line", gpioUnassociated, MicBiasModeNormal, jsSpkr, true},
      {"nothing on a hardwired bias", gpioUnassociated, MicBiasModeHardwired, jsNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Dropping the previous Application before Start gives each case fresh registers and a fresh
    // recording policy manager.
    app_.reset();
    Start();
    Ref<IPin> pin = PinAt(0);
    ASSERT_EQ(pin->put_MicBiasGpioIndex(c.biasLine), S_OK);
    ASSERT_EQ(pin->put_MicBiasMode(c.mode), S_OK);
    ASSERT_EQ(pin->put_OutputMuxState(pinOutputDacB), S_OK);
    // Rules are enforced after the bias line, mode and DAC B routing are set, so those setup calls
    // are not judged by them.
    ASSERT_EQ(pin->put_EnforceMicBiasRules(1), S_OK);
    factory_->manager->triggers.clear();
    const uint16_t in = Peek(0x66);
    const int out = PeekField(0x64, 7, 9);

    EXPECT_EQ(pin->put_Configuration(c.value), S_OK);

    // Counts as routed if anything in 0x66 moved or the output field left DAC B; for example, a
    // refused jsSpkr leaves the field at pinOutputDacB.
    const bool changed = Peek(0x66) != in || PeekField(0x64, 7, 9) != out;
    EXPECT_EQ(changed, c.routed);
    JackSense back = jsUnknown;
    EXPECT_SUCCEEDED(pin->get_Configuration(&back));
    // Even a refused routing is stored, read back and triggers exactly once.
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(UserValue("PinConfiguration", "JackSense2\\Jack1"), c.value);
    EXPECT_EQ(factory_->manager->triggers.size(), 1u);
  }
}

TEST_F(PinTest, HeadphoneWithoutTheAmplifierReadsBackNone) {
  Start();
  Ref<IPin> front = PinAt(0);
  Ref<IPin> back = PinAt(1);
  // With only the front pair configured, it holds the headphone amplifier and reads back
  // jsHeadphone.
  ASSERT_EQ(front->put_Configuration(jsHeadphone), S_OK);
  JackSense value = jsUnknown;
  EXPECT_SUCCEEDED(front->get_Configuration(&value));
  EXPECT_EQ(value, jsHeadphone);
  // The other pair takes the amplifier.
  ASSERT_EQ(back->put_Configuration(jsHeadphone), S_OK);
  EXPECT_SUCCEEDED(front->get_Configuration(&value));
  EXPECT_EQ(value, jsNone);
  EXPECT_SUCCEEDED(back->get_Configuration(&value));
  EXPECT_EQ(value, jsHeadphone);
  // Once lost, the configuration stays none even if the amplifier comes back.
  ASSERT_EQ(front->put_DrivingHeadphones(1), S_OK);
  EXPECT_SUCCEEDED(front->get_Configuration(&value));
  EXPECT_EQ(value, jsNone);
}

TEST_F(PinTest, HeadphoneOnAPinThatCannotDriveReadsBackNone) {
  struct Case {
    std::string board;
    int fc;
  };
  // On model 07 the amplifier state is not readable; pins 23/24 have none.
  const Case cases[] = {{"model07", 1}, {"default", 7}};
  // Both boards must read back jsNone after a successful put_Configuration(jsHeadphone).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board + " fc " + std::to_string(c.fc));
    app_.reset();
    Start(c.board);
    Ref<IPin> pin = PinAt(c.fc);
    EXPECT_EQ(pin->put_Configuration(jsHeadphone), S_OK);
    JackSense value = jsUnknown;
    EXPECT_EQ(pin->get_Configuration(&value), S_OK);
    EXPECT_EQ(value, jsNone);
  }
}

TEST_F(PinTest, ConfigurationIsStoredUnderTheJacksOwnKey) {
  Start();
  // Without the first jack, the jack of pins 23/24 (key Jack2) comes first.
  ASSERT_EQ(app_->jacks()->Remove(0), S_OK);
  ASSERT_EQ(PinAt(7)->put_Configuration(jsLineIn), S_OK);
  EXPECT_EQ(UserValue("PinConfiguration", "JackSense2\\Jack2"), jsLineIn);
  // The old Jack1 key must still hold the value the check expects for an untouched entry, -999.
  EXPECT_EQ(UserValue("PinConfiguration", "JackSense2\\Jack1"), -999) << "written under another jack's key";
  EXPECT_EQ(factory_->manager->triggers.back(), (RecordingPolicyMgr::Call{kPolicyTriggerJackConfig, 0, jsLineIn}));
}

TEST_F(PinTest, PinWithoutAJackStillTriggers) {
  Start();
  // Pin fc 10 has no jack, so the trigger's jack index is -1 while the value still goes through.
  Ref<IPin> pin = PinAt(10);
  factory_->manager->triggers.clear();
  EXPECT_EQ(pin->put_Configuration(jsAux), S_OK);
  EXPECT_EQ(factory_->manager->triggers,
            (std::vector<RecordingPolicyMgr::Call>{{kPolicyTriggerJackConfig, -1, jsAux}}));
}

// --- the microphone-bias line ---

// gpio2 on the full model: bit 2 of 0x4C (1 = input), 0x4E (polarity or drive),
// 0x54 (level).
struct BiasLine {
  // Each field holds one bit (0 or 1) read from bit 2 of its register.
  int input, polarity, level;
};

class PinBiasTest : public PinTest {
 protected:
  BiasLine BiasLineState() { return {PeekField(0x4C, 2, 2), PeekField(0x4E, 2, 2), PeekField(0x54, 2, 2)}; }
  // Polarity is read but not compared; only direction and level are checked.
  void Expect(const BiasLine& expected) {
    const BiasLine got = BiasLineState();
    EXPECT_EQ(got.input, expected.input) << "direction";
    EXPECT_EQ(got.level, expected.level) << "level";
  }
};

TEST_F(PinBiasTest, BiasLineIsConfiguredOffAndFollowsTheMicrophone) {
  struct Case {
    std::string what;
    MicBiasMode mode;
    int16_t polarity;
    BiasLine configured, mic, other;
  };
  // Expected states after the line is assigned, after jsMic and after jsLineIn.
  const Case cases[] = {
      // Active-high: off is a low output, on a high output.
      {"normal, active-high", MicBiasModeNormal, 1, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
      // Active-low: the levels are written inverted.
      {"normal, active-low", MicBiasModeNormal, 0, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}},
      // Tristate: the line floats (an input) unless the microphone needs it.
      {"tristate", MicBiasModeTristate, 1, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_.reset();
    Start();
    Ref<IPin> pin = PinAt(6);  // front-pink
    // Mode and polarity come before put_MicBiasGpioIndex, because assigning the index is what sets
    // the line to its off state checked next.
    ASSERT_EQ(pin->put_MicBiasMode(c.mode), S_OK);
    ASSERT_EQ(pin->put_MicBiasPolarity(c.polarity), S_OK);
    ASSERT_EQ(pin->put_MicBiasGpioIndex(gpio2), S_OK);
    Ref<IGPIO> line(&Line(0, gpio2));
    int32_t inverted = -1, sticky = -1;
    EXPECT_SUCCEEDED(line->get_Sticky(&sticky));
    EXPECT_EQ(sticky, 0);
    if (c.mode != MicBiasModeTristate) {
      EXPECT_SUCCEEDED(line->get_Inverted(&inverted));
      // Polarity 0 (active-low) makes the line inverted, and 1 leaves it plain.
      EXPECT_EQ(inverted, c.polarity == 0 ? 1 : 0);
      Expect(c.configured);
    } else {
      // In tristate mode only the direction is checked: an input means the line floats.
      EXPECT_EQ(BiasLineState().input, 1);
    }
    ASSERT_EQ(pin->put_Configuration(jsMic), S_OK);
    Expect(c.mic);
    int32_t state = -1;
    EXPECT_SUCCEEDED(line->get_PinState(&state));
    // PinState reads 1 for the microphone in every case, including active-low where the level bit
    // is 0, so it reports the logical state.
    EXPECT_EQ(state, 1);
    ASSERT_EQ(pin->put_Configuration(jsLineIn), S_OK);
    if (c.mode == MicBiasModeTristate) {
      EXPECT_EQ(BiasLineState().input, 1);
    } else {
      Expect(c.other);
    }
  }
}

TEST_F(PinBiasTest, HardwiredBiasLeavesTheLineAlone) {
  Start();
  Ref<IPin> pin = PinAt(6);
  ASSERT_EQ(pin->put_MicBiasMode(MicBiasModeHardwired), S_OK);
  const BiasLine before = BiasLineState();
  ASSERT_EQ(pin->put_MicBiasGpioIndex(gpio2), S_OK);
  EXPECT_EQ(BiasLineState().input, before.input);
  // With a hardwired bias, assigning gpio2 leaves it an input, as it was before.
  EXPECT_EQ(BiasLineState().input, 1);
}

TEST_F(PinBiasTest, MicrophoneChargeTimeStartsAndIsCancelled) {
  Start();
  Ref<IJack> jack = JackAt(5);  // front-pink, on pins 16/17
  // A 500 delay set on the jack reads back in full right after the microphone is configured, then
  // drops to 0 once jsNone cancels it.
  ASSERT_EQ(jack->put_MicBiasChargeDelay(500), S_OK);
  Ref<IPin> pin = PinAt(6);
  ASSERT_EQ(pin->put_MicBiasGpioIndex(gpio2), S_OK);
  ASSERT_EQ(pin->put_Configuration(jsMic), S_OK);
  int32_t remaining = -1;
  EXPECT_SUCCEEDED(jack->get_MicBiasChargeRemainingTime(&remaining));
  EXPECT_EQ(remaining, 500);
  ASSERT_EQ(pin->put_Configuration(jsNone), S_OK);
  EXPECT_SUCCEEDED(jack->get_MicBiasChargeRemainingTime(&remaining));
  EXPECT_EQ(remaining, 0);
}

TEST_F(PinBiasTest, BiasThatInvertsTheSwitchFlagsTheSwitchLine) {
  Start();
  Ref<IJack> jack = JackAt(5);
  ASSERT_EQ(jack->put_JackSwitchGpioIndex(gpio1), S_OK);
  Ref<IPin> pin = PinAt(6);
  ASSERT_EQ(pin->put_MicBiasGpioIndex(gpio2), S_OK);
  // In MicBiasModeInvertsGpio mode, the jack's switch line gpio1 is flagged InvertedByMicBias
  // while the pin is a microphone, and the flag clears when it becomes a speaker.
  ASSERT_EQ(pin->put_MicBiasMode(MicBiasModeInvertsGpio), S_OK);
  Ref<IGPIO> switchLine(&Line(0, gpio1));
  int32_t inverted = -1;
  ASSERT_EQ(pin->put_Configuration(jsMic), S_OK);
  EXPECT_SUCCEEDED(switchLine->get_InvertedByMicBias(&inverted));
  EXPECT_EQ(inverted, 1);
  ASSERT_EQ(pin->put_Configuration(jsSpkr), S_OK);
  EXPECT_SUCCEEDED(switchLine->get_InvertedByMicBias(&inverted));
  EXPECT_EQ(inverted, 0);
}

}  // namespace
}  // namespace vexosrv::testing
