// GPIO lines on the simulated boards: levels through polarity and the
// microphone-bias inversion, the EAPD and VREFOUT pins, the virtual line on the
// presence word, availability with its cached settings, and tristate outputs.
#include <functional>
#include <string>

#include "automation/error_info.h"
#include "tests/VexoSrv/hardware/hardware_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::DISP_E_EXCEPTION;
using automation::E_INVALIDARG;
using automation::E_POINTER;
using automation::E_UNEXPECTED;
using automation::S_OK;
using automation::Status;
using kdrv22a_sim::DeviceKind;

constexpr int kFrontGreen = 4;  // default board: switch on gpio0, closes to ground
constexpr int kFrontPink = 5;   // default board: switch on gpio1, closes to ground
constexpr int kRearPink = 2;    // default board: a presence-word bit

class GpioTest : public HardwareTest {
 protected:
  // The second member of the device given to Plug is always 0 here.
  void Plug(int jack, DeviceKind kind) { ASSERT_TRUE(simulated_->Plug(jack, {kind, 0})); }
  // Get returns -1 when the getter leaves its output untouched, and records a failure unless the
  // status is S_OK.
  int32_t Get(GPIO& line, Status (GPIO::*get)(int32_t*)) {
    int32_t value = -1;
    EXPECT_EQ((line.*get)(&value), S_OK);
    return value;
  }
  int32_t Level(GPIO& line) { return Get(line, &GPIO::get_PinState); }
};

// The level is the raw switch level XORed with Inverted and with InvertedByMicBias; for example,
// plugged (0) with both inversions set gives 0 ^ 1 ^ 1 = 0.
TEST_F(GpioTest, InputLevelFollowsTheSwitchThroughBothInversions) {
  struct {
    bool plugged;
    int32_t inverted;
    int32_t invertedByMicBias;
    int32_t level;
  } const cases[] = {
      {false, 0, 0, 1},  // pulled up while open
      {true, 0, 0, 0},   {false, 1, 0, 0}, {true, 1, 0, 1},
      {false, 0, 1, 0},  {true, 1, 1, 0},
  };
  Start("default");
  GPIO& line = Line(0, gpio0);
  // The line is made an input first, because only an input reports the switch level.
  ASSERT_EQ(line.put_Input(1), S_OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "plugged " << c.plugged << " inverted " << c.inverted << " by bias "
                                      << c.invertedByMicBias);
    Plug(kFrontGreen, c.plugged ? DeviceKind::kHeadphone : DeviceKind::kOpen);
    ASSERT_EQ(line.put_Inverted(c.inverted), S_OK);
    // For gpio0 the polarity is bit 0 of 0x4E, and it is cleared when the line is inverted.
    EXPECT_EQ((Peek(0x4E) & 1), c.inverted ? 0 : 1) << "an input inverts with polarity 0";
    EXPECT_EQ(Get(line, &GPIO::get_Inverted), c.inverted);
    // A put of 5 reads back as 1.
    ASSERT_EQ(line.put_InvertedByMicBias(c.invertedByMicBias ? 5 : 0), S_OK);
    EXPECT_EQ(Get(line, &GPIO::get_InvertedByMicBias), c.invertedByMicBias);
    EXPECT_EQ(Level(line), c.level);
  }
}

// gpio2 and gpio3 write their level XOR inversion into 0x54, and gpioE into bit 15 of 0x74. gpioV
// uses the two bits 14 and 15 of 0x6E: 2 releases the pin and 3 grounds it.
TEST_F(GpioTest, OutputLevelIsWrittenThroughTheInversionOfEachLineKind) {
  struct {
    GpioNames name;
    int32_t inverted;
    int32_t level;
    uint32_t pageRegister;
    int lowBit;
    int highBit;
    uint16_t field;
  } const cases[] = {
      {gpio2, 0, 1, 0x54, 2, 2, 1}, {gpio2, 1, 1, 0x54, 2, 2, 0}, {gpio3, 1, 0, 0x54, 3, 3, 1},
      {gpioE, 0, 1, 0x74, 15, 15, 1}, {gpioE, 1, 1, 0x74, 15, 15, 0},
      {gpioV, 0, 1, 0x6E, 14, 15, 2},  // released: the pull-up makes it high
      {gpioV, 0, 0, 0x6E, 14, 15, 3},  // grounded
      {gpioV, 1, 0, 0x6E, 14, 15, 2},
  };
  Start("default");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.name << " inverted " << c.inverted << " level " << c.level);
    GPIO& line = Line(0, c.name);
    ASSERT_EQ(line.put_Input(0), S_OK);
    ASSERT_EQ(line.put_Inverted(c.inverted), S_OK);
    ASSERT_EQ(line.put_PinState(c.level), S_OK);
    // For gpioV, bits 14 to 15 give the mask ((1 << 2) - 1) << 14 = 0xC000, and the field is then
    // shifted down to 0 to 3.
    const uint16_t mask = static_cast<uint16_t>(((1u << (c.highBit - c.lowBit + 1)) - 1u) << c.lowBit);
    EXPECT_EQ((Peek(c.pageRegister) & mask) >> c.lowBit, c.field);
    EXPECT_EQ(Level(line), c.level) << "an output reports its cached level";
    EXPECT_EQ(Get(line, &GPIO::get_Input), 0);
  }
  // Bit 11 of 0x74 is expected set after gpioE was driven as an output.
  EXPECT_EQ((Peek(0x74) >> 11) & 1, 1) << "EAPD output enabled";
}

// The writes before reading the VREFOUT level differ by model: model 07 also writes 0x62 first,
// and model 08 writes 0x24 twice, before and after the select registers.
TEST_F(GpioTest, VRefOutLevelIsReadThroughTheSenseLogicOfEachModel) {
  struct {
    const char* what;
    AC97CodecID model;
    uint16_t revision;
    std::vector<RegisterAccessRecord> writes;  // to 0x62, 0x24, 0x166 and 0x168
  } const cases[] = {
      {"model 09", kCodecModel09, 0x0203,
       {{true, 0, 0x166, 0x001A}, {true, 0, 0x168, 0x0010}, {true, 0, 0x24, 0x1000}}},
      {"model 07", kCodecModel07, 0x0102,
       {{true, 0, 0x62, 0x0000}, {true, 0, 0x166, 0x000A}, {true, 0, 0x168, 0x0010}, {true, 0, 0x24, 0x1000}}},
      {"model 08", kCodecModel08, 0x0001,
       {{true, 0, 0x24, 0x8001}, {true, 0, 0x166, 0x000A}, {true, 0, 0x168, 0x0010}, {true, 0, 0x24, 0x1001}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartOnModelOrBoard(c.model, c.revision);
    GPIO& line = Line(0, gpioV);
    ASSERT_EQ(line.put_Unavailable(gpioAvailable), S_OK);  // a model 08 lacks the line
    ASSERT_EQ(line.put_Input(1), S_OK);
    // The request log is cleared after the setup puts, so the write list holds only what the level
    // read does.
    ForgetRequests();
    EXPECT_EQ(Level(line), 1) << "released VREFOUT is pulled up";
    std::vector<RegisterAccessRecord> writes;
    for (const RegisterAccessRecord& a : Writes()) {
      if (a.pageRegister == 0x62 || a.pageRegister == 0x24 || a.pageRegister == 0x166 || a.pageRegister == 0x168) {
        writes.push_back(a);
      }
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_FALSE(Accesses().back().write);
    EXPECT_EQ(Accesses().back().pageRegister, 0x16Au) << "the result, read without waiting for the cycle";
    // Inverting the line flips the reported level to 0 with the pin unchanged.
    ASSERT_EQ(line.put_Inverted(1), S_OK);
    EXPECT_EQ(Level(line), 0);
  }
}

TEST_F(GpioTest, VirtualLineAnswersFromThePresenceWordWithColourAndLocationMasks) {
  // Front green reports through presence bit 0 here; rear green (speakers) is plugged.
  StartOnChanged("default", [](kdrv22a_sim::Board& board) {
    board.jacks.at(kFrontGreen).switchLine = -1;
    board.jacks.at(kFrontGreen).presenceBit = 0;
  });
  Plug(kFrontGreen, DeviceKind::kHeadphone);
  struct {
    AC97JackLocationCode loc;
    JackColor color;
    bool plugRearPink;
    int32_t present;
  } const cases[] = {
      {jlFrontPanel, jcGreen, false, 1},  {jlFrontPanel, jcWhite, false, 1}, {jlFrontPanel, jcPink, false, 0},
      {jlRearPanel, jcGreen, false, 1},   {jlRearPanel, jcPink, false, 0},   {jlRearPanel, jcPink, true, 1},
      {jlRearPanel, jcRed, true, 1},      {jlRearPanel, jcViolet, true, 0},  {jlDockExternal, jcGreen, false, 0},
      {jlMotherboard, jcGreen, false, 0}, {jlRearPanel, static_cast<JackColor>(11), true, 0},
  };
  GPIO& x = Line(0, gpioX);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "location " << c.loc << " colour " << c.color);
    Plug(kRearPink, c.plugRearPink ? DeviceKind::kMicrophone : DeviceKind::kOpen);
    int32_t present = -1;
    EXPECT_EQ(x.get_PinStateEx(c.loc, c.color, &present), S_OK);
    EXPECT_EQ(present, c.present);
  }
  EXPECT_EQ(x.get_PinStateEx(jlFrontPanel, jcGreen, nullptr), E_POINTER);
}

TEST_F(GpioTest, VirtualLineRefusesPlainLevelsWithItsTexts) {
  Start("default");
  GPIO& x = Line(0, gpioX);
  const std::string noPinState = "PinState not supported for gpioX.  Use PinStateEx";
  int32_t value = 7;
  EXPECT_EQ(x.get_PinState(&value), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), noPinState);
  // put_PinState checks that the line is an output before the gpioX refusal, so an input gets
  // E_UNEXPECTED and no error text.
  EXPECT_EQ(x.put_PinState(1), E_UNEXPECTED) << "an input takes no level";
  ASSERT_EQ(x.put_Input(0), S_OK);
  EXPECT_EQ(x.put_PinState(1), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), noPinState);
  EXPECT_EQ(x.put_PinStateEx(jlRearPanel, jcGreen, 1), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "put_PinStateEx not implemented yet.");
  // gpioX takes no stickiness, and it keeps reporting 0.
  EXPECT_EQ(x.put_Sticky(1), E_UNEXPECTED);
  EXPECT_EQ(Get(x, &GPIO::get_Sticky), 0);

  // Other lines take PinStateEx as PinState.
  GPIO& e = Line(0, gpioE);
  ASSERT_EQ(e.put_Input(0), S_OK);
  // On gpioE the location and colour are ignored: the level goes to bit 15 of 0x74, and a get with
  // another colour reads it back.
  ASSERT_EQ(e.put_PinStateEx(jlRearPanel, jcGreen, 1), S_OK);
  EXPECT_EQ((Peek(0x74) >> 15) & 1, 1);
  EXPECT_EQ(e.get_PinStateEx(jlRearPanel, jcPink, &value), S_OK);
  EXPECT_EQ(value, 1);
}

TEST_F(GpioTest, VirtualLineReportsAFailedPresenceRequest) {
  UseBoard({.board = "default", .driver = false, .jackSettings = false});
  app_ = InitApp();
  int32_t value = 7;
  // Without the driver the presence request fails; the error is passed on and the caller's 7 is
  // left alone.
  const Status status = Line(0, gpioX).get_PinStateEx(jlRearPanel, jcGreen, &value);
  EXPECT_NE(status, S_OK);
  EXPECT_EQ(value, 7);
}

TEST_F(GpioTest, AbsentLineOnlyKeepsItsSettings) {
  Start("model07");
  GPIO& line = Line(0, gpio2);
  GpioUnavailable state{};
  EXPECT_SUCCEEDED(line.get_Unavailable(&state));
  ASSERT_EQ(state, gpioNotPresent);
  ForgetRequests();
  // Puts on a line that is not present are stored without any register traffic, and the gets below
  // answer from that store.
  EXPECT_EQ(line.put_Input(0), S_OK);
  EXPECT_EQ(line.put_Inverted(1), S_OK);
  EXPECT_EQ(line.put_PinState(1), S_OK);
  EXPECT_EQ(line.put_Sticky(1), S_OK);
  EXPECT_EQ(line.put_TristateOutput(0), S_OK);
  EXPECT_TRUE(Accesses().empty());
  EXPECT_EQ(Get(line, &GPIO::get_Input), 0);
  EXPECT_EQ(Get(line, &GPIO::get_PinState), 1);
  EXPECT_EQ(Get(line, &GPIO::get_Sticky), 1);
  // Inverted was put as 1 but reads as 0 while the line is not present.
  EXPECT_EQ(Get(line, &GPIO::get_Inverted), 0) << "an unavailable line reports no inversion";
  EXPECT_TRUE(Accesses().empty());
}

TEST_F(GpioTest, BecomingAvailableReappliesDirectionThenLevelThenStickiness) {
  Start("default");
  GPIO& line = Line(0, gpio2);
  ASSERT_EQ(line.put_Unavailable(gpioUndocked), S_OK);
  ASSERT_EQ(line.put_Input(0), S_OK);
  ASSERT_EQ(line.put_PinState(1), S_OK);
  ASSERT_EQ(line.put_Sticky(1), S_OK);
  ForgetRequests();
  ASSERT_EQ(line.put_Unavailable(gpioAvailable), S_OK);
  // Becoming available writes the direction (0x4C), then the polarity (0x4E), then the level
  // (0x54), and the stickiness (0x50) last.
  EXPECT_EQ(WrittenRegisters({0x4C, 0x4E, 0x50, 0x54}), (std::vector<uint32_t>{0x4C, 0x4E, 0x54, 0x50}));
  EXPECT_EQ(simulated_->hardware().Codec(0)->DrivenLevel(2), std::optional<int>(1));
  EXPECT_EQ((Peek(0x50) >> 2) & 1, 1);
}

TEST_F(GpioTest, LevelPutOnAnInputIsRefusedAndKeepsTheCache) {
  Start("default");
  GPIO& line = Line(0, gpio3);
  ASSERT_EQ(line.put_Input(0), S_OK);
  ASSERT_EQ(line.put_PinState(1), S_OK);
  // The line is marked conflicting, so the Input put below does not reach the chip and the cached
  // output level of 1 remains.
  ASSERT_EQ(line.put_Unavailable(gpioConflict), S_OK);
  ASSERT_EQ(line.put_Input(1), S_OK);
  // A level put on an input is refused and does not change the cache.
  EXPECT_EQ(line.put_PinState(0), E_UNEXPECTED);
  EXPECT_EQ(Level(line), 1) << "the unavailable line reports its cache";
}

TEST_F(GpioTest, StickyInputLatchesUntilCleared) {
  Start("default");
  GPIO& line = Line(0, gpio1);
  ASSERT_EQ(line.put_Input(1), S_OK);
  ASSERT_EQ(line.put_Sticky(1), S_OK);
  EXPECT_EQ(Get(line, &GPIO::get_Sticky), 1);
  // gpio1's sticky enable is bit 1 of 0x50.
  EXPECT_EQ((Peek(0x50) >> 1) & 1, 1);
  Plug(kFrontPink, DeviceKind::kOpen);  // pulled up: a logical 1 latches
  EXPECT_EQ(Level(line), 1);
  Plug(kFrontPink, DeviceKind::kMicrophone);
  // The microphone pulls the switch line low, but the latched 1 stays until Sticky is cleared.
  EXPECT_EQ(Level(line), 1) << "still latched";
  ASSERT_EQ(line.put_Sticky(0), S_OK);
  EXPECT_EQ(Get(line, &GPIO::get_Sticky), 0);
  for (GpioNames other : {gpioE, gpioV}) {
    // gpioE and gpioV refuse stickiness and keep reporting 0.
    EXPECT_EQ(Line(0, other).put_Sticky(1), E_UNEXPECTED);
    EXPECT_EQ(Get(Line(0, other), &GPIO::get_Sticky), 0);
  }
}

TEST_F(GpioTest, TristateReleasesAnOutputAndRestoresItsElectricalLevel) {
  Start("default");
  GPIO& line = Line(0, gpio2);
  ASSERT_EQ(line.put_Input(0), S_OK);
  ASSERT_EQ(line.put_Inverted(1), S_OK);
  ASSERT_EQ(line.put_PinState(0), S_OK);  // drives a 1 through the inversion
  auto* chip = simulated_->hardware().Codec(0);
  ASSERT_EQ(chip->DrivenLevel(2), std::optional<int>(1));

  // A put of 3 is stored as 1; the line is released and set open drain (bit 2 of 0x4E).
  ASSERT_EQ(line.put_TristateOutput(3), S_OK);
  EXPECT_EQ(Get(line, &GPIO::get_TristateOutput), 1);
  EXPECT_EQ(chip->DrivenLevel(2), std::nullopt) << "released";
  EXPECT_EQ((Peek(0x4E) >> 2) & 1, 1) << "open drain";
  ForgetRequests();
  ASSERT_EQ(line.put_TristateOutput(1), S_OK);
  EXPECT_TRUE(Accesses().empty()) << "no change, no traffic";

  // Clearing tristate first writes the stored level to 0x54, then sets push-pull in 0x4E, so the
  // line drives the inverted 1 again.
  ASSERT_EQ(line.put_TristateOutput(0), S_OK);
  EXPECT_EQ(Get(line, &GPIO::get_TristateOutput), 0);
  EXPECT_EQ(chip->DrivenLevel(2), std::optional<int>(1)) << "the level PinState had written";
  EXPECT_EQ(WrittenRegisters({0x4E, 0x54}), (std::vector<uint32_t>{0x54, 0x4E}));

  // On an input only the flag changes.
  GPIO& input = Line(0, gpio3);
  ASSERT_EQ(input.put_Input(1), S_OK);
  ForgetRequests();
  // On an input the tristate flag is only stored, because the line drives nothing.
  ASSERT_EQ(input.put_TristateOutput(1), S_OK);
  EXPECT_EQ(Get(input, &GPIO::get_TristateOutput), 1);
  EXPECT_TRUE(Accesses().empty());
}

TEST_F(GpioTest, AnalogPinIndexMustNameOneOfTheCodecsPins) {
  Start("default");
  GPIO& line = Line(0, gpio0);
  struct {
    int32_t value;
    Status status;
    AC97FunctionCode after;
  } const cases[] = {
      {-1, E_INVALIDARG, kfcUndefined}, {15, E_INVALIDARG, kfcUndefined}, {0, S_OK, kfcPins35_36},
      {14, S_OK, static_cast<AC97FunctionCode>(14)}, {99, E_INVALIDARG, static_cast<AC97FunctionCode>(14)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(line.SetAnalogPinIndex(c.value), c.status);
    AC97FunctionCode fc{};
    EXPECT_SUCCEEDED(line.get_AnalogPinIndex(&fc));
    EXPECT_EQ(fc, c.after);
  }
}

TEST_F(GpioTest, LinesOfADockCodecFollowItsConnection) {
  Start("docking");
  Codec& dock = CodecAt(1);
  GPIO& line = Line(1, gpio0);
  ASSERT_EQ(dock.put_Disconnected(discUndocked), S_OK);
  ASSERT_EQ(line.put_Input(0), S_OK);
  // The level is put while the dock codec is undocked; after the dock returns and the codec is
  // reconnected, the simulated chip drives it.
  ASSERT_EQ(line.put_PinState(1), S_OK);
  ASSERT_TRUE(simulated_->SetDocked(true));
  int32_t present = 0;
  EXPECT_SUCCEEDED(app_->get_DockPresent(&present));
  ASSERT_EQ(dock.put_Disconnected(discNormal), S_OK);
  GpioUnavailable state{};
  EXPECT_SUCCEEDED(line.get_Unavailable(&state));
  EXPECT_EQ(state, gpioAvailable);
  EXPECT_EQ(simulated_->hardware().Codec(1)->DrivenLevel(0), std::optional<int>(1));
}

}  // namespace
}  // namespace vexosrv::testing
