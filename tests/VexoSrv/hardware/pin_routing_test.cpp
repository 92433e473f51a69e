// The register fields a pin owns: selectors, output multiplexer, headphone
// amplifier and the mute reasons behind the output enable.
#include <gtest/gtest.h>

#include <string>

#include "VexoSrv/hardware/pin_registers.h"
#include "tests/VexoSrv/hardware/hardware_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::E_UNEXPECTED;
using automation::Ref;
using automation::S_OK;

// --- mutes ---

TEST_F(PinTest, MuteSetWithAndOrCombinesTheFlags) {
  Start();
  Ref<IPin> pin = PinAt(7);
  struct Case {
    int32_t start, maskAnd, maskOr, expected;
  };
  // Each case first puts `start` and then applies the masks as (start & maskAnd) | maskOr. For
  // example, (muteIsInput | muteEQ) & muteIsInputClear leaves muteEQ, and the last case shows that
  // an AND mask of muteNone clears every earlier reason before muteJackSense is added.
  const Case cases[] = {
      {muteNone, muteClearNone, muteIsInput, muteIsInput},
      {muteIsInput | muteEQ, muteIsInputClear, muteNone, muteEQ},
      {muteSpeakers, muteClearNone, muteDock, muteSpeakers | muteDock},
      {muteSpeakers | muteDock, muteNone, muteJackSense, muteJackSense},
  };
  for (const Case& c : cases) {
    // The flags are put fresh for every case, so no case depends on what the previous one left
    // behind.
    ASSERT_EQ(pin->put_MuteFlags(static_cast<eMuteFlags>(c.start)), S_OK);
    EXPECT_EQ(pin->MuteSetWithAndOr(static_cast<eMuteFlags>(c.maskAnd), static_cast<eMuteFlags>(c.maskOr)), S_OK);
    eMuteFlags flags = muteNone;
    EXPECT_SUCCEEDED(pin->get_MuteFlags(&flags));
    // The output enable is on only while no mute reason at all remains; any single flag left in
    // `expected` turns it off.
    EXPECT_EQ(flags, c.expected);
    // Pins 23/24: output enable in bit 6 of the output multiplexer.
    EXPECT_EQ(PeekField(0x64, 6, 6), c.expected == 0 ? 1 : 0);
  }
}

// Jack 0 is configured as a headphone and jack 4 as a speaker, so the same muteHeadphones reason
// acts differently on the two pins.
TEST_F(PinTest, HeadphoneReasonSparesAHeadphoneJack) {
  Start();
  // Jack 0 sits on pins 35/36 (enable bit 9), jack 4 on pins 39/41 (bit 12).
  ASSERT_EQ(JackAt(0)->put_Configuration(jsHeadphone), S_OK);
  ASSERT_EQ(JackAt(4)->put_Configuration(jsSpkr), S_OK);
  struct Case {
    int fc;
    int bit;
    int32_t flags;
    int enabled;
  };
  // muteHeadphones alone leaves pin 0's enable (bit 9) on because its jack is a headphone jack,
  // but turns off pin 1's (bit 12) behind the speaker jack. Adding muteSpeakers on pin 0 turns it
  // off, since only the headphone reason is spared, and with no flags both are on.
  const Case cases[] = {
      {0, 9, muteHeadphones, 1},
      {1, 12, muteHeadphones, 0},
      {0, 9, muteHeadphones | muteSpeakers, 0},
      {0, 9, muteNone, 1},
      {1, 12, muteNone, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fc " + std::to_string(c.fc) + " flags " + std::to_string(c.flags));
    // put_MuteFlags replaces the whole flag set, so the cases can run in any order.
    ASSERT_EQ(PinAt(c.fc)->put_MuteFlags(static_cast<eMuteFlags>(c.flags)), S_OK);
    EXPECT_EQ(PeekField(0x64, c.bit, c.bit), c.enabled);
  }
}

TEST_F(PinTest, HeldPinLooksForTheJackHoldingIt) {
  Start();
  ASSERT_EQ(JackAt(0)->put_Configuration(jsHeadphone), S_OK);
  Ref<IPin> pin = PinAt(0);
  int32_t granted = 0;
  // Held at a priority jack 0 (not shared) does not carry: the pin has no jack
  // of its own, so the headphone reason mutes it.
  ASSERT_EQ(pin->Gimme(&granted, 2), S_OK);
  // The pin has no jack of its own, so the headphone reason is judged by the jack holding it, and
  // jack 0 is not yet holding it at priority 2.
  ASSERT_EQ(pin->put_MuteFlags(muteHeadphones), S_OK);
  EXPECT_EQ(PeekField(0x64, 9, 9), 0);
  ASSERT_EQ(JackAt(0)->put_DaisyChain(dcSerialDirectToPin), S_OK);  // priority 2
  // The flags are put again so that the enable is worked out anew now that jack 0 carries the
  // priority the pin is held at; the spared headphone reason leaves bit 9 set.
  ASSERT_EQ(pin->put_MuteFlags(muteHeadphones), S_OK);
  EXPECT_EQ(PeekField(0x64, 9, 9), 1);
}

// --- selectors and output multiplexer ---

TEST_F(PinTest, SelectorInputsTakeAndReleaseTheSelector) {
  Start();
  // Power-on: microphone selector on pins 21/22 (1), line selector on 23/24 (2).
  struct Case {
    int fc;
    bool mic;
    int32_t put;
    int micAfter, lineAfter;
  };
  // The microphone selector is bits 0..2 of register 0x66 and the line selector bits 8..10.
  // Putting 1 writes the pin's own selector value, and putting 0 clears the field to pinsNone only
  // when the pin is the one selected, so fc 5 leaves pins35_36 in place. fc 8 has no selector
  // value, so its puts succeed but write nothing.
  const Case cases[] = {
      {0, true, 1, pins35_36, pins23_24},   // takes the microphone selector
      {0, true, 1, pins35_36, pins23_24},   // again: no change
      {5, true, 0, pins35_36, pins23_24},   // not selected: left alone
      {0, true, 0, pinsNone, pins23_24},    // selected: released to none
      {7, false, 0, pinsNone, pinsNone},
      {6, false, 1, pinsNone, pins16_17},
      {8, false, 1, pinsNone, pins16_17},   // pins without a selector value
      {8, true, 0, pinsNone, pins16_17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fc " + std::to_string(c.fc) + (c.mic ? " mic " : " line ") + std::to_string(c.put));
    Ref<IPin> pin = PinAt(c.fc);
    EXPECT_EQ(c.mic ? pin->put_IsMicInMuxInput(c.put) : pin->put_IsLineInMuxInput(c.put), S_OK);
    EXPECT_EQ(PeekField(0x66, 0, 2), c.micAfter);
    EXPECT_EQ(PeekField(0x66, 8, 10), c.lineAfter);
    int32_t mic = -1, line = -1;
    EXPECT_SUCCEEDED(pin->get_IsMicInMuxInput(&mic));
    EXPECT_SUCCEEDED(pin->get_IsLineInMuxInput(&line));
    // A getter reads 1 only when the field holds this pin's own selector value; fc 8 has none, so
    // it always reads 0.
    EXPECT_EQ(mic, c.fc != 8 && c.micAfter == pin_registers::RoutingOf(c.fc).selectorValue ? 1 : 0);
    EXPECT_EQ(line, c.fc != 8 && c.lineAfter == pin_registers::RoutingOf(c.fc).selectorValue ? 1 : 0);
  }
}

TEST_F(PinTest, OutputMuxFieldsPerPin) {
  Start();
  struct Case {
    int fc;
    int lo;  // -1: no field
  };
  // `lo` is the low bit of the pin's three-bit field in register 0x64: fc 5 uses bits 1..3, fc 7
  // bits 4..6, fc 0 bits 7..9, fc 1 bits 10..12 and fc 2 bits 13..15. Pins 6 and 11 have no field,
  // so the put succeeds, the register is left as it was and the get reads 0.
  const Case cases[] = {{5, 1}, {7, 4}, {0, 7}, {1, 10}, {2, 13}, {6, -1}, {11, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("fc " + std::to_string(c.fc));
    Ref<IPin> pin = PinAt(c.fc);
    // The whole register is captured first so that every bit outside this pin's field can be
    // compared afterwards.
    const uint16_t before = Peek(0x64);
    EXPECT_EQ(pin->put_OutputMuxState(pinOutputDacC), S_OK);
    pinOutputMuxState state = pinOutputMixer;
    EXPECT_EQ(pin->get_OutputMuxState(&state), S_OK);
    if (c.lo < 0) {
      EXPECT_EQ(state, 0);
      EXPECT_EQ(Peek(0x64), before);
    } else {
      EXPECT_EQ(state, pinOutputDacC);
      EXPECT_EQ(PeekField(0x64, c.lo, c.lo + 2), pinOutputDacC);
      // Masking with ~(7 << lo) removes just this pin's three bits from both values.
      EXPECT_EQ(Peek(0x64) & ~(7 << c.lo), before & ~(7 << c.lo)) << "other pins' fields changed";
    }
  }
}

TEST_F(PinTest, OutputMuxOnlyOnTheFullModel) {
  Start("model07");
  Ref<IPin> pin = PinAt(0);
  const size_t before = PagedCount();
  // On this model both directions fail with E_UNEXPECTED, and the unchanged PagedCount shows that
  // no register request was issued.
  EXPECT_EQ(pin->put_OutputMuxState(pinOutputDacA), E_UNEXPECTED);
  pinOutputMuxState state = pinOutputMixer;
  EXPECT_EQ(pin->get_OutputMuxState(&state), E_UNEXPECTED);
  EXPECT_EQ(PagedCount(), before);
}

TEST_F(PinTest, DrivingHeadphonesMovesTheAmplifier) {
  Start();
  struct Step {
    int fc;
    int32_t put;
    int stateAfter;  // register 0x68 bits 0..1
    int32_t driving35, driving39;
  };
  // Bits 0..1 of register 0x68 name the pin pair the amplifier drives. Putting 1 on fc 1 moves it
  // from pins 35/36 to 39/41. Putting 0 from a pin that does not hold it changes nothing, putting
  // 0 from the holder clears it to noHeadphone, and fc 7 has no amplifier, so it writes nothing.
  const Step steps[] = {
      {0, 1, hdph3536, 1, 0},
      {1, 1, hdph3941, 0, 1},
      {0, 0, hdph3941, 0, 1},  // pins 35/36 do not have it: nothing changes
      {1, 0, noHeadphone, 0, 0},
      {7, 1, noHeadphone, 0, 0},  // a pin without the amplifier writes nothing
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("fc " + std::to_string(s.fc) + " put " + std::to_string(s.put));
    EXPECT_EQ(PinAt(s.fc)->put_DrivingHeadphones(s.put), S_OK);
    EXPECT_EQ(PeekField(0x68, 0, 1), s.stateAfter);
    int32_t d35 = -1, d39 = -1;
    // Both pins are read at every step, so only the current owner reports 1 and the other reads 0.
    EXPECT_SUCCEEDED(PinAt(0)->get_DrivingHeadphones(&d35));
    EXPECT_SUCCEEDED(PinAt(1)->get_DrivingHeadphones(&d39));
    EXPECT_EQ(d35, s.driving35);
    EXPECT_EQ(d39, s.driving39);
  }
}

TEST_F(PinTest, MicMuteSwitchesTheSelectorOfTheConfiguredInput) {
  Start();
  Ref<IPin> pin = PinAt(0);
  // Configuring pin 0 as a microphone puts it on the microphone selector, and muting and unmuting
  // move that field between pinsNone and pins35_36.
  ASSERT_EQ(pin->put_Configuration(jsMic), S_OK);
  EXPECT_EQ(PeekField(0x66, 0, 2), pins35_36);
  EXPECT_EQ(pin->put_MicMute(Mute), S_OK);
  EXPECT_EQ(PeekField(0x66, 0, 2), pinsNone);
  EXPECT_EQ(pin->put_MicMute(Unmute), S_OK);
  EXPECT_EQ(PeekField(0x66, 0, 2), pins35_36);
  // Once the pin is configured as a line input, the mute acts on the line selector field instead.
  ASSERT_EQ(pin->put_Configuration(jsLineIn), S_OK);
  EXPECT_EQ(PeekField(0x66, 8, 10), pins35_36);
  EXPECT_EQ(pin->put_MicMute(Mute), S_OK);
  EXPECT_EQ(PeekField(0x66, 8, 10), pinsNone);
  // The local variable starts at Unmute, so reading Mute back shows the getter reports the muted
  // state.
  MuteType mute = Unmute;
  EXPECT_SUCCEEDED(pin->get_MicMute(&mute));
  EXPECT_EQ(mute, Mute);
}

}  // namespace
}  // namespace vexosrv::testing
