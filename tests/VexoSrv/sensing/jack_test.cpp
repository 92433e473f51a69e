// Jacks on a small owner of their own over the in-process simulated codec: the
// plug switch with and without the multiplexer, the tick's triggers, pin
// sharing, the microphone's charge alerts, location labels and the puts that
// refuse values.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "VexoSrv/sensing/jack.h"
#include "automation/status.h"
#include "tests/VexoSrv/sensing/jack_test_fixture.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::E_NOTIMPL;
using automation::E_UNEXPECTED;
using automation::MakeRef;
using automation::OLE_E_NOCONNECTION;
using automation::Ref;
using automation::S_OK;
using kdrv22a_sim::DeviceKind;

using Trigger = std::tuple<ePolicyTriggers, int32_t, int32_t>;
using Alert = std::tuple<eAlertType, int32_t, int32_t>;

TEST_F(JackTest, WithoutASwitchLineTheJackCannotTellAndCountsAsInUse) {
  Ref<Jack> jack = AddJack(0, kFrontGreenPin);
  // Without a switch line the jack cannot sense a plug, so it assumes one is there and counts
  // itself in use.
  EXPECT_EQ(Query(*jack), kNoJackSenseGpio);
  EXPECT_EQ(InUse(*jack), 1);
  ASSERT_EQ(jack->put_Disconnected(discUndocked), S_OK);
  // Disconnection overrides the in-use assumption.
  EXPECT_EQ(InUse(*jack), 0) << "a disconnected jack is never in use";
}

TEST_F(JackTest, TheSwitchLineFollowsThePlug) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  // Wiring gpio0 as the switch line lets the jack report empty or plugged from the line's level.
  WireSwitch(*jack, gpio0);
  EXPECT_EQ(Query(*jack), kJackEmpty);
  EXPECT_EQ(InUse(*jack), 0);
  Plug(kFrontGreen, DeviceKind::kHeadphone);
  EXPECT_EQ(Query(*jack), kSomethingPluggedIn);
  EXPECT_EQ(InUse(*jack), 1);
}

TEST_F(JackTest, BehindTheMultiplexerAJackKeepsItsLastReadingWhileTheOtherSwitchShows) {
  Load("jackmux");  // gpio1 shows jack 1's switch while gpio3 is 0, jack 2's while it is 1
  Ref<Jack> mic = AddJack(2, 2);
  WireSwitch(*mic, gpio1);
  // The mic's switch is read only while the select line is in state 1.
  ASSERT_EQ(mic->put_JSGpioMuxState(gpioMuxState1), S_OK);
  ASSERT_EQ(codec_->put_GpioMuxIndex(gpio3), S_OK);
  Ref<IGPIO> select = Line(gpio3);
  ASSERT_EQ(select->put_Input(0), S_OK);
  // The select line is driven as an output at 1, so gpio1 shows jack 2's switch.
  ASSERT_EQ(select->put_PinState(1), S_OK);
  Plug(2, DeviceKind::kMicrophone);
  EXPECT_EQ(Query(*mic), kSomethingPluggedIn) << "the multiplexer shows this jack";

  // With the select at 0, gpio1 shows jack 1. Unplugging both jacks cannot reach the mic's
  // reading, so the stale "plugged" answer stands.
  ASSERT_EQ(select->put_PinState(0), S_OK);
  Plug(2, DeviceKind::kOpen);
  Plug(1, DeviceKind::kOpen);
  EXPECT_EQ(Query(*mic), kSomethingPluggedIn) << "the line shows the other jack: the cached reading stands";

  // Switching the select back to 1 exposes the unplug, and the reading updates to empty.
  ASSERT_EQ(select->put_PinState(1), S_OK);
  EXPECT_EQ(Query(*mic), kJackEmpty);
}

TEST_F(JackTest, PluggingAndUnpluggingRaiseOneInsertTriggerEach) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  WireSwitch(*jack, gpio0);
  // The helper reads the jack's sensed device and returns it.
  auto sensed = [&] {
    JackSense d = jsUnknown;
    EXPECT_EQ(jack->get_SensedDevice(&d), S_OK);
    return d;
  };
  EXPECT_EQ(sensed(), jsUnknown);
  // Empty at the first tick: the jack learns that it is empty, once.
  for (int tick = 0; tick < 3; ++tick) ASSERT_EQ(jack->TimerCallback(), S_OK);
  EXPECT_EQ(sensed(), jsNone);
  EXPECT_EQ(context_->triggers, (std::vector<Trigger>{{kPolicyTriggerJackInsert, 4, 0}}));

  context_->triggers.clear();
  Plug(kFrontGreen, DeviceKind::kMicrophone);
  for (int tick = 0; tick < 3; ++tick) ASSERT_EQ(jack->TimerCallback(), S_OK);
  // Plugging resets the sensed device to jsUnknown instead of keeping the earlier jsNone.
  EXPECT_EQ(sensed(), jsUnknown) << "a new plug is sensed afresh";
  EXPECT_EQ(context_->triggers, (std::vector<Trigger>{{kPolicyTriggerJackInsert, 4, 1}}));

  context_->triggers.clear();
  Plug(kFrontGreen, DeviceKind::kOpen);
  for (int tick = 0; tick < 3; ++tick) ASSERT_EQ(jack->TimerCallback(), S_OK);
  EXPECT_EQ(context_->triggers, (std::vector<Trigger>{{kPolicyTriggerJackInsert, 4, 0}}));
  int16_t valid = 0;
  // Index 1 is accepted here, unlike index 2 below, and it reports 1 after the unplug.
  ASSERT_EQ(jack->get_ValidReadings(1, &valid), S_OK);
  EXPECT_EQ(valid, 1);
}

TEST_F(JackTest, APlugAlreadyInAtTheFirstTickSendsNoInsertTrigger) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  WireSwitch(*jack, gpio0);
  Plug(kFrontGreen, DeviceKind::kHeadphone);
  // A plug present at the very first tick raises no insert trigger, whereas an empty socket at the
  // first tick does (see the previous test).
  ASSERT_EQ(jack->TimerCallback(), S_OK);
  EXPECT_TRUE(context_->triggers.empty());
}

TEST_F(JackTest, AnEmptiedJackWithAutoConfigurationForNothingIsConfiguredEmpty) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  WireSwitch(*jack, gpio0);
  // AutoConfigure for all devices, with jsHeadphone set while the jack holds its pin, so the value
  // is written to the pin.
  ASSERT_EQ(jack->put_AutoConfigure(jsbmAll), S_OK);
  ASSERT_EQ(jack->put_Configuration(jsHeadphone), S_OK);  // live: not shared
  // The tick finds the socket empty and auto-configures both the jack and its pin to jsNone. It
  // leaves exactly one trace line.
  ASSERT_EQ(jack->TimerCallback(), S_OK);
  JackSense config = jsUnknown;
  ASSERT_EQ(jack->get_Configuration(&config), S_OK);
  EXPECT_EQ(config, jsNone);
  ASSERT_EQ(PinOf(kFrontGreenPin)->get_Configuration(&config), S_OK);
  EXPECT_EQ(config, jsNone);
  EXPECT_EQ(context_->traces, (std::vector<std::string>{"Configuring new empty jack"}));
  EXPECT_TRUE(context_->jackChanges.empty()) << "the jack's notification does not cover an empty socket";
}

TEST_F(JackTest, CalibrateAnswersNotImplemented) {
  Ref<Jack> jack = AddJack(0, kFrontGreenPin);
  // Calibrate always answers E_NOTIMPL here, whatever device is passed.
  EXPECT_EQ(jack->Calibrate(jsMic), E_NOTIMPL);
}

TEST_F(JackTest, DaisyChainPositionsGiveSharePriorities) {
  Ref<Jack> jack = AddJack(0, kFrontGreenPin);
  struct Case {
    DaisyChain position;
    int16_t priority;
  };
  // Serial positions give priorities 2, 1, 0 by distance from the pin; parallel positions give -1
  // and -2; no daisy chain gives 0.
  const Case cases[] = {{dcSerialDirectToPin, 2},     {dc2ndSerialDaisyChained, 1},   {dc3rdSerialDaisyChained, 0},
                        {dcParallelDirectToPin, -1},  {dc2ndParallelDaisyChained, -2}, {dcNoDaisyChain, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(jack->put_DaisyChain(c.position), S_OK);
    int16_t priority = 99;
    ASSERT_EQ(jack->get_PinSharePriority(&priority), S_OK);
    EXPECT_EQ(priority, c.priority) << "position " << c.position;
  }
  ASSERT_EQ(jack->put_DaisyChain(dc2ndSerialDaisyChained), S_OK);
  // The third parallel position is accepted, but the priority set by the previous position (1) is
  // left as it was.
  ASSERT_EQ(jack->put_DaisyChain(dc3rdParallelDaisyChained), S_OK);
  int16_t priority = 0;
  ASSERT_EQ(jack->get_PinSharePriority(&priority), S_OK);
  EXPECT_EQ(priority, 1) << "position 5 keeps the priority";
  // 6 is past the last position and is refused; the earlier position stays, as the read-back
  // shows.
  EXPECT_EQ(jack->put_DaisyChain(static_cast<DaisyChain>(6)), E_INVALIDARG);
  DaisyChain position = dcNoDaisyChain;
  ASSERT_EQ(jack->get_DaisyChain(&position), S_OK);
  EXPECT_EQ(position, dc3rdParallelDaisyChained);
}

TEST_F(JackTest, AJackOffItsSharedPinRecordsItsConfigurationAndWritesItWhenItTakesThePinBack) {
  // Two jacks in series on one pin: the first position outranks the second.
  Ref<Jack> first = AddJack(0, kFrontGreenPin);
  Ref<Jack> second = AddJack(1, kFrontGreenPin);
  ASSERT_EQ(first->put_DaisyChain(dcSerialDirectToPin), S_OK);
  ASSERT_EQ(second->put_DaisyChain(dc2ndSerialDaisyChained), S_OK);
  ASSERT_EQ(second->put_AutoConfigure(jsbmAll), S_OK);
  Ref<IPin> pin = PinOf(kFrontGreenPin);
  int32_t granted = 0;
  // Claiming the pin at priority 2 stands in for the first jack holding it, which outranks the
  // second jack's priority of 1.
  ASSERT_EQ(pin->Gimme(&granted, 2), S_OK);  // the first jack holds it

  // The second jack does not hold the pin, so the configuration is only recorded on the jack and
  // the pin keeps jsNone.
  ASSERT_EQ(second->put_Configuration(jsLineIn), S_OK);
  JackSense onPin = jsUnknown;
  ASSERT_EQ(pin->get_Configuration(&onPin), S_OK);
  EXPECT_EQ(onPin, jsNone) << "not live: only recorded";
  // A tick while a higher priority holds the pin does not take it.
  ASSERT_EQ(second->TimerCallback(), S_OK);
  ASSERT_EQ(pin->get_Configuration(&onPin), S_OK);
  EXPECT_EQ(onPin, jsNone) << "the pin is still the first jack's";

  // Once the pin is released at priority 2, the next tick claims it at priority 1 and writes the
  // recorded jsLineIn.
  ASSERT_EQ(pin->LetGo(2), S_OK);
  ASSERT_EQ(second->TimerCallback(), S_OK);  // no switch line: in use, so it claims the pin
  ASSERT_EQ(pin->get_Configuration(&onPin), S_OK);
  EXPECT_EQ(onPin, jsLineIn);
  int16_t holder = 0;
  ASSERT_EQ(pin->get_JackSharePriority(&holder), S_OK);
  EXPECT_EQ(holder, 1);
}

TEST_F(JackTest, AnEmptySharedJackLetsGoOfItsPin) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  WireSwitch(*jack, gpio0);
  ASSERT_EQ(jack->put_DaisyChain(dcSerialDirectToPin), S_OK);
  // Turning on Notify ticks the jack at once; plugging then ticking claims the shared pin at its
  // serial priority of 2.
  ASSERT_EQ(jack->put_Notify(jsbmAll), S_OK);
  Plug(kFrontGreen, DeviceKind::kHeadphone);
  ASSERT_EQ(jack->TimerCallback(), S_OK);
  Ref<IPin> pin = PinOf(kFrontGreenPin);
  int16_t holder = 0;
  ASSERT_EQ(pin->get_JackSharePriority(&holder), S_OK);
  EXPECT_EQ(holder, 2);
  // Once the jack is empty, the tick releases the pin and the holder priority drops to 0.
  Plug(kFrontGreen, DeviceKind::kOpen);
  ASSERT_EQ(jack->TimerCallback(), S_OK);
  ASSERT_EQ(pin->get_JackSharePriority(&holder), S_OK);
  EXPECT_EQ(holder, 0);
}

TEST_F(JackTest, ChargeAlertsComeOnlyFromAPluggedJack) {
  // Jack 3 has no switch line, so it counts as plugged and may raise alerts.
  Ref<Jack> plugged = AddJack(3, kFrontGreenPin);  // no switch line: in use
  // 2000 raises a display alert, and 1000 adds none. -5 is clamped to 0, which raises the remove
  // alert, so exactly two alerts result.
  ASSERT_EQ(plugged->put_MicBiasChargeRemainingTime(2000), S_OK);
  ASSERT_EQ(plugged->put_MicBiasChargeRemainingTime(1000), S_OK);
  ASSERT_EQ(plugged->put_MicBiasChargeRemainingTime(-5), S_OK);
  int32_t remaining = -1;
  ASSERT_EQ(plugged->get_MicBiasChargeRemainingTime(&remaining), S_OK);
  EXPECT_EQ(remaining, 0);
  EXPECT_EQ(context_->alerts, (std::vector<Alert>{{kMicBiasChargeAlert, 3, kNotifyDisplay},
                                                  {kMicBiasChargeAlert, 3, kNotifyRemove}}));

  context_->alerts.clear();
  Ref<Jack> empty = AddJack(4, kFrontGreenPin);
  // With a switch line and nothing plugged the jack is empty, so neither charge update raises an
  // alert.
  WireSwitch(*empty, gpio0);
  ASSERT_EQ(empty->put_MicBiasChargeRemainingTime(2000), S_OK);
  ASSERT_EQ(empty->put_MicBiasChargeRemainingTime(0), S_OK);
  EXPECT_TRUE(context_->alerts.empty());
}

TEST_F(JackTest, TheTickCountsTheChargeDownByThePollingPeriod) {
  Ref<Jack> jack = AddJack(3, kFrontGreenPin);
  ASSERT_EQ(jack->put_AutoConfigure(jsbmAll), S_OK);
  // Each tick subtracts the 300 ms polling period: 500 goes to 200, then 200 goes to 0 rather than
  // -100. The display and remove alerts make two.
  context_->pollingPeriod = 300;
  ASSERT_EQ(jack->put_MicBiasChargeRemainingTime(500), S_OK);
  ASSERT_EQ(jack->TimerCallback(), S_OK);
  int32_t remaining = -1;
  ASSERT_EQ(jack->get_MicBiasChargeRemainingTime(&remaining), S_OK);
  EXPECT_EQ(remaining, 200);
  ASSERT_EQ(jack->TimerCallback(), S_OK);
  ASSERT_EQ(jack->get_MicBiasChargeRemainingTime(&remaining), S_OK);
  EXPECT_EQ(remaining, 0);
  EXPECT_EQ(context_->alerts.size(), 2u);

  // With neither notification nor auto-configuration wanted the tick stops early.
  context_->autoConfig = false;
  ASSERT_EQ(jack->put_MicBiasChargeRemainingTime(500), S_OK);
  ASSERT_EQ(jack->TimerCallback(), S_OK);
  ASSERT_EQ(jack->get_MicBiasChargeRemainingTime(&remaining), S_OK);
  EXPECT_EQ(remaining, 500);
}

TEST_F(JackTest, NotificationSwitchedOnTicksTheJackAtOnce) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  WireSwitch(*jack, gpio0);
  // The first Notify enable runs a tick immediately, which finds the socket empty and raises a
  // trigger for jack 4 with state 0.
  ASSERT_EQ(jack->put_Notify(jsbmMic), S_OK);
  EXPECT_EQ(context_->triggers, (std::vector<Trigger>{{kPolicyTriggerJackInsert, 4, 0}}))
      << "the tick ran and found the socket empty";
  context_->triggers.clear();
  // Notify is already on, so changing the mask runs no further tick.
  ASSERT_EQ(jack->put_Notify(jsbmHeadphone), S_OK);
  EXPECT_TRUE(context_->triggers.empty()) << "already enabled: no extra tick";
}

TEST_F(JackTest, LocationLabelsComeFromTheBoardOrAreBuiltIn) {
  Ref<Jack> jack = AddJack(0, kFrontGreenPin);
  // The board's Panel1 text replaces the built-in front panel label. The 10000-character Panel2
  // text is not returned for any case below.
  context_->texts[{"JackSense2\\PanelLabels", "Panel1"}] = "Side";
  context_->texts[{"JackSense2\\PanelLabels", "Panel2"}] = std::string(10000, 'x');
  struct Case {
    int location;
    const char* label;
  };
  const Case cases[] = {{jlDockExternal, "Dock"},   {jlNotPresent, "Reserved4"}, {jlRearPanel, "Rear Panel"},
                        {jlFrontPanel, "Side"},     {jlMotherboard, "Internal"},  {8 + jlFrontPanel, "Side"}};
  for (const Case& c : cases) {
    ASSERT_EQ(jack->put_Location(static_cast<AC97JackLocationCode>(c.location)), S_OK);
    std::string text;
    ASSERT_EQ(jack->get_LocationString(&text), S_OK);
    EXPECT_EQ(text, c.label) << "location " << c.location;
  }
}

TEST_F(JackTest, OutOfRangePutsAreRefusedAndChangeNothing) {
  Ref<Jack> jack = AddJack(0, kFrontGreenPin);
  // Each case: the refused put, and whether the value read back is still the start value.
  JackColor color{};
  GpioNames line{};
  Disconnects disc{};
  CapSizeTable cap{};
  GpioMuxStates mux{};
  int16_t total = 0;
  int32_t good = 0;
  JackSense mode{};
  int32_t setup = 0;
  // Each case returns the put's status together with whether the read-back still equals the jack's
  // starting value, so a refused put that still changed the value fails.
  const std::vector<std::pair<const char*, std::function<std::pair<automation::Status, bool>()>>> cases = {
      {"Color 11", [&] { return std::pair{jack->put_Color(static_cast<JackColor>(11)),
                                          jack->get_Color(&color) == S_OK && color == jcBlack}; }},
      {"JackSwitchGpioIndex 7", [&] { return std::pair{jack->put_JackSwitchGpioIndex(static_cast<GpioNames>(7)),
                                                       jack->get_JackSwitchGpioIndex(&line) == S_OK &&
                                                           line == gpioUnassociated}; }},
      {"Disconnected 3", [&] { return std::pair{jack->put_Disconnected(static_cast<Disconnects>(3)),
                                                jack->get_Disconnected(&disc) == S_OK && disc == discNormal}; }},
      {"OutputCapSize 5", [&] { return std::pair{jack->put_OutputCapSize(static_cast<CapSizeTable>(5)),
                                                 jack->get_OutputCapSize(&cap) == S_OK && cap == cst0330}; }},
      {"JSGpioMuxState 2", [&] { return std::pair{jack->put_JSGpioMuxState(static_cast<GpioMuxStates>(2)),
                                                  jack->get_JSGpioMuxState(&mux) == S_OK && mux == gpioNoMux}; }},
      {"JSReadingsTotal 61", [&] { return std::pair{jack->put_JSReadingsTotal(61),
                                                    jack->get_JSReadingsTotal(&total) == S_OK && total == 12}; }},
      {"JSReadingsGood 61", [&] { return std::pair{jack->put_JSReadingsGood(61),
                                                   jack->get_JSReadingsGood(&good) == S_OK && good == 6}; }},
      {"DefaultSpeakerMode 3", [&] { return std::pair{jack->put_DefaultSpeakerMode(jsHeadphone),
                                                      jack->get_DefaultSpeakerMode(&mode) == S_OK &&
                                                          mode == jsNone}; }},
      {"SpkrSetupConfig(4)", [&] { return std::pair{jack->put_SpkrSetupConfig(4, 2),
                                                    jack->get_SpkrSetupConfig(3, &setup) == S_OK && setup == -1}; }},
  };
  for (const auto& [what, run] : cases) {
    const auto [status, unchanged] = run();
    EXPECT_EQ(status, E_INVALIDARG) << what;
    EXPECT_TRUE(unchanged) << what;
  }
  int16_t valid = 0;
  // Only index 2 is refused here; index 1 is accepted in the trigger test above.
  EXPECT_EQ(jack->get_ValidReadings(2, &valid), E_INVALIDARG);
  int32_t l = 0;
  int32_t r = 0;
  EXPECT_EQ(jack->GetSenseData(0, &l, &r), E_INVALIDARG) << "no reading has been taken";
  // Calibration data exists only for known devices: sense value 4 and jsUnknown give
  // OLE_E_NOCONNECTION, while jsMic reads its defaults 501 and 5000.
  EXPECT_EQ(jack->GetCalibrationData(static_cast<JackSense>(4), &l, &r), OLE_E_NOCONNECTION);
  EXPECT_EQ(jack->SetCalibrationData(jsUnknown, 1, 2), OLE_E_NOCONNECTION);
  ASSERT_EQ(jack->GetCalibrationData(jsMic, &l, &r), S_OK);
  EXPECT_EQ(std::pair(l, r), std::pair(501, 5000));
  // A codec that does not exist is ignored without an error.
  EXPECT_EQ(jack->put_ParentCodecIndex(5), S_OK);
  int16_t codec = -1;
  ASSERT_EQ(jack->get_ParentCodecIndex(&codec), S_OK);
  EXPECT_EQ(codec, 0);
}

TEST_F(JackTest, ASaveWritesTheValuesInTheirOrderAndTheConfigurationToTheUsersTree) {
  Ref<Jack> jack = AddJack(4, kFrontGreenPin);
  WireSwitch(*jack, gpio0);
  std::vector<std::string> names;
  for (const JackSettingWrite& w : jack->SettingsToSave()) {
    names.push_back(w.name);
    // Of the settings written, only PinConfiguration goes to the user's tree; all others go
    // elsewhere.
    EXPECT_EQ(w.userTree, w.name == "PinConfiguration") << w.name;
  }
  const std::vector<std::string> expected = {
      "PinIndex", "ParentCodecIndex", "JackColor", "JackLocation", "DefaultSpeakerMode", "SupportedDevices",
      "Mic", "Headphone", "Spkr", "LineIn", "Surround", "Center/LFE", "SPDIFIn", "SPDIFOut", "AutoConfigure",
      "Notify", "AutoConfigSupport", "GPIOSwitch", "GPIOInverted", "GPIOMux", "DaisyChain", "NoneLo", "NoneHi",
      "MicLo", "MicHi", "SpkrLo", "SpkrHi", "HPLo", "HPHi", "OutputCapSize", "ImpedanceGtrThan16k",
      "IsolatedSwitch", "StereoMic", "NotCrossconnected", "LoopThru", "DirectConnect", "SameCapOnBothChannels",
      "ExtendedXtalk", "HasIntelFrontPanelHeader", "SpdifInTiedToRing", "SpdifOutTiedToTip", "SpkrSetupConfig1",
      "SpkrSetupConfig2", "SpkrSetupConfig3", "SpkrSetupConfig4", "AlternateDevice", "MicBias", "MicBiasMode",
      "MicBiasPolarity", "EnforceMicBiasRules", "PinConfiguration"};
  EXPECT_EQ(names, expected);
  // The jack added with index 4 saves under Jack5, so the key number is the index plus one.
  EXPECT_EQ(jack->SettingsKey(), "JackSense2\\Jack5");
}

TEST_F(JackTest, AJackWithoutAPinSkipsItsHardwareSteps) {
  struct Case {
    int pin;
    int16_t codec;
  };
  // Pin 99 on codec 0 and pin 1 on codec 2 both leave the jack without a pin.
  for (const Case c : {Case{99, 0}, Case{1, 2}}) {
    Ref<Jack> jack = AddJack(0, c.pin, c.codec);
    Ref<IPin> pin;
    ASSERT_EQ(jack->get_Pin(&pin), S_OK);
    EXPECT_FALSE(pin);
    // With no pin the tick and the configuration put return E_UNEXPECTED, but the configuration is
    // still stored on the jack.
    EXPECT_EQ(jack->TimerCallback(), E_UNEXPECTED);
    EXPECT_EQ(jack->put_Configuration(jsMic), E_UNEXPECTED);
    JackSense config = jsNone;
    ASSERT_EQ(jack->get_Configuration(&config), S_OK);
    EXPECT_EQ(config, jsMic) << "the value is still recorded";
    ASSERT_EQ(jack->put_JackSwitchGpioIndex(gpio0), S_OK);
    Ref<IGPIO> line;
    ASSERT_EQ(jack->get_JackSwitchGpio(&line), S_OK);
    // The switch line resolves only for the jack on codec 0.
    EXPECT_EQ(static_cast<bool>(line), c.codec == 0);
    std::string text;
    // The location label needs no hardware and still succeeds.
    EXPECT_EQ(jack->get_LocationString(&text), S_OK);
  }
}

}  // namespace
}  // namespace vexosrv::testing
