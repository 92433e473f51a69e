// Whole sense runs, tick by tick, with real jacks measuring simulated devices:
// the timing of a microphone's run, a second device plugged during a run or
// while it stops, the dock coming and going mid-run, and the driver going away
// in the middle of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/VexoSrv/sensing/sense_run_fixture.h"

namespace vexosrv::testing {
namespace {

using automation::Ref;
using automation::S_OK;
using kdrv22a_sim::DeviceKind;

using Change = std::tuple<int16_t, int16_t, JackSense>;

class SenseRunTest : public JackSenseMgrTest {
 protected:
  static int32_t Attempts(Jack& jack) {
    int32_t n = -1;
    EXPECT_SUCCEEDED(jack.get_JSNumSensesAttempted(&n));
    return n;
  }
  static JackSense Sensed(Jack& jack) {
    JackSense d = jsUnknown;
    EXPECT_SUCCEEDED(jack.get_SensedDevice(&d));
    return d;
  }
  static JackSense Configured(Jack& jack) {
    JackSense d = jsUnknown;
    EXPECT_SUCCEEDED(jack.get_Configuration(&d));
    return d;
  }
  static bool InProgress(Jack& jack) {
    int32_t v = 0;
    EXPECT_SUCCEEDED(jack.get_JackSenseInProgress(&v));
    return v == 1;
  }
  bool ToneOn() {
    eJSOscState state = jsosStopped;
    EXPECT_SUCCEEDED(jsOsc_->get_State(&state));
    return state == jsosRunning;
  }
  // Ticks until the manager is idle again (at most `limit` ticks); returns the
  // states it went through.
  std::vector<eJSMState> RunToIdle(int limit = 40) {
    std::vector<eJSMState> states;
    do {
      states.push_back(Tick());
    } while (states.back() != jsmIdle && static_cast<int>(states.size()) < limit);
    return states;
  }
  // Empty sockets at the first tick: the jacks learn that they are empty (and
  // say so) before the case begins.
  void SettleEmpty() {
    ASSERT_EQ(Tick(), jsmIdle);
    context_->jackChanges.clear();
    context_->alerts.clear();
  }
  static bool Contains(const std::vector<Change>& changes, const Change& c) {
    return std::find(changes.begin(), changes.end(), c) != changes.end();
  }
};

TEST_F(SenseRunTest, AMicrophoneIsFoundAtTheSixthMeasurementAndTheSpeakersComeBackTwoTicksLater) {
  Ref<Jack> speakers = AddOutput(0, 0, jsSpkr);
  Ref<Jack> mic = AddRearPinkJack();
  Ref<IPin> pin;
  ASSERT_SUCCEEDED(mic->get_Pin(&pin));
  int32_t drive = -1;
  ASSERT_SUCCEEDED(pin->get_HasHeadphoneDrive(&drive));
  ASSERT_EQ(drive, 0) << "the run below is the one of a pin without headphone drive";
  SettleEmpty();
  Plug(kRearPink, DeviceKind::kMicrophone);

  struct Row {
    eJSMState state;
    int32_t attempts;
    JackSense sensed;
    size_t changes;
    bool muted;
    bool tone;
  };
  const Row rows[] = {
      {jsmStarting, 0, jsUnknown, 0, true, true},  // tick 1: found in use, speakers muted, tone on
      {jsmRunning, 1, jsUnknown, 0, true, true},   // tick 2: the tone has settled, measurement 1
      {jsmRunning, 2, jsUnknown, 0, true, true},  {jsmRunning, 3, jsUnknown, 0, true, true},
      {jsmRunning, 4, jsUnknown, 0, true, true},  {jsmRunning, 5, jsUnknown, 0, true, true},
      {jsmRunning, 6, jsMic, 1, true, true},       // tick 7: the sixth measurement names it
      {jsmStopping, 6, jsMic, 1, true, false},     // tick 8: routing restored, tone off
      {jsmIdle, 6, jsMic, 1, false, false},        // tick 9: speakers released
  };
  int tick = 1;
  for (const Row& r : rows) {
    SCOPED_TRACE("tick " + std::to_string(tick++));
    EXPECT_EQ(Tick(), r.state);
    EXPECT_EQ(Attempts(*mic), r.attempts);
    EXPECT_EQ(Sensed(*mic), r.sensed);
    EXPECT_EQ(context_->jackChanges.size(), r.changes);
    EXPECT_EQ(MutedForSense(*speakers), r.muted);
    EXPECT_EQ(ToneOn(), r.tone);
  }
  EXPECT_EQ(context_->jackChanges, (std::vector<Change>{{0, 2, jsMic}}));
  EXPECT_EQ(Configured(*mic), jsMic);
  EXPECT_FALSE(InProgress(*mic));
  EXPECT_EQ(context_->senseTones, (std::vector<Tone>{{true, 16000}, {false, 16000}}));
  for (int more = 0; more < 3; ++more) EXPECT_EQ(Tick(), jsmIdle);
  EXPECT_EQ(context_->jackChanges.size(), 1U) << "a sensed device is not sensed again while it stays";
}

TEST_F(SenseRunTest, ADevicePluggedDuringARunIsSensedInThatRun) {
  Ref<Jack> mic = AddRearPinkJack();
  Ref<Jack> phones = AddSensedJack(4, kFrontGreenPin, gpio0);
  SettleEmpty();
  Plug(kRearPink, DeviceKind::kMicrophone);
  ASSERT_EQ(Tick(), jsmStarting);
  ASSERT_EQ(Tick(), jsmRunning);
  Plug(kFrontGreen, DeviceKind::kHeadphone);
  ASSERT_EQ(Tick(), jsmRunning);
  EXPECT_TRUE(InProgress(*phones)) << "configured at the first running tick after the plug";
  EXPECT_EQ(Attempts(*phones), 1) << "and measured in that tick";

  const std::vector<eJSMState> states = RunToIdle();
  ASSERT_EQ(states.back(), jsmIdle);
  EXPECT_EQ(std::count(states.begin(), states.end(), jsmStarting), 0) << "one run, never restarted";
  EXPECT_EQ(Sensed(*mic), jsMic);
  EXPECT_EQ(Sensed(*phones), jsHeadphone);
  EXPECT_TRUE(Contains(context_->jackChanges, {0, 2, jsMic}));
  EXPECT_TRUE(Contains(context_->jackChanges, {0, 4, jsHeadphone}));
  EXPECT_EQ(context_->senseTones, (std::vector<Tone>{{true, 16000}, {false, 16000}}));
  EXPECT_FALSE(InProgress(*mic));
  EXPECT_FALSE(InProgress(*phones));
}

TEST_F(SenseRunTest, ADevicePluggedWhileStoppingRestartsTheToneAndIsSensedWithTheSpeakersStillMuted) {
  Ref<Jack> speakers = AddOutput(0, 0, jsSpkr);
  Ref<Jack> mic = AddRearPinkJack();
  Ref<Jack> phones = AddSensedJack(4, kFrontGreenPin, gpio0);
  SettleEmpty();
  Plug(kRearPink, DeviceKind::kMicrophone);
  std::vector<eJSMState> states;
  while (states.size() < 20 && (states.empty() || states.back() != jsmStopping)) states.push_back(Tick());
  ASSERT_EQ(states.back(), jsmStopping);
  ASSERT_EQ(Sensed(*mic), jsMic);

  Plug(kFrontGreen, DeviceKind::kHeadphone);
  EXPECT_EQ(Tick(), jsmStarting);
  EXPECT_TRUE(MutedForSense(*speakers)) << "the speakers were never released";
  EXPECT_EQ(Tick(), jsmRunning);
  EXPECT_TRUE(MutedForSense(*speakers));
  ASSERT_EQ(RunToIdle().back(), jsmIdle);
  EXPECT_FALSE(MutedForSense(*speakers));
  EXPECT_EQ(Sensed(*phones), jsHeadphone);
  EXPECT_TRUE(Contains(context_->jackChanges, {0, 4, jsHeadphone}));
  EXPECT_EQ(context_->senseTones,
            (std::vector<Tone>{{true, 16000}, {false, 16000}, {true, 16000}, {false, 16000}}));
}

// Docking board: simulator jack 0 is the side headphone socket on codec 0, pin
// 1, switch on gpio0; jack 2 the dock's green socket on codec 1, pin 0, switch
// on the dock codec's gpio0.
constexpr int kSideHeadphone = 0;
constexpr int kDockGreen = 2;

TEST_F(SenseRunTest, DockingDuringARunConnectsTheDockAndTheRunGoesOn) {
  TearDown();
  Load("docking", 2);
  context_->dockType = dockBios;
  Ref<Jack> side = AddSensedJack(0, 1, gpio0, 0);
  Ref<Jack> dock = AddJack(2, 0, 1);
  ASSERT_SUCCEEDED(dock->put_Location(jlDockExternal));
  SettleEmpty();
  Plug(kSideHeadphone, DeviceKind::kMicrophone);  // named at attempt 7: the dock comes mid-run
  ASSERT_EQ(Tick(), jsmStarting);
  ASSERT_EQ(Tick(), jsmRunning);
  ASSERT_TRUE(device_->SetDocked(true));
  context_->dockPresent = true;
  EXPECT_EQ(Tick(), jsmRunning);
  Disconnects state = discUndocked;
  ASSERT_SUCCEEDED(dock->get_Disconnected(&state));
  EXPECT_EQ(state, discNormal);
  EXPECT_EQ(std::count(context_->triggers.begin(), context_->triggers.end(), Trigger{kPolicyTriggerDock, 1, 0}), 1);

  ASSERT_EQ(RunToIdle().back(), jsmIdle);
  EXPECT_EQ(Sensed(*side), jsMic);
  EXPECT_TRUE(Contains(context_->jackChanges, {0, 0, jsMic}));
}

TEST_F(SenseRunTest, UndockingDuringARunOfADockJackEndsTheRunWithoutAFinding) {
  TearDown();
  Load("docking", 2, /*docked=*/true);
  context_->dockType = dockBios;
  context_->dockPresent = true;
  Ref<Jack> speakers = AddOutput(0, 1, jsSpkr);
  Ref<Jack> dock = AddSensedJack(2, 0, gpio0, 1);
  ASSERT_SUCCEEDED(dock->put_Location(jlDockExternal));
  SettleEmpty();
  Plug(kDockGreen, DeviceKind::kPoweredSpeakers);
  ASSERT_EQ(Tick(), jsmStarting);
  ASSERT_EQ(Tick(), jsmRunning);
  ASSERT_TRUE(InProgress(*dock));

  ASSERT_TRUE(device_->SetDocked(false));
  context_->dockPresent = false;
  EXPECT_EQ(Tick(), jsmStopping) << "a disconnected jack needs no sense";
  EXPECT_FALSE(InProgress(*dock)) << "its set-up for the tone is undone";
  EXPECT_EQ(Tick(), jsmIdle);
  EXPECT_FALSE(MutedForSense(*speakers));
  Disconnects state = discNormal;
  ASSERT_SUCCEEDED(dock->get_Disconnected(&state));
  EXPECT_EQ(state, discUndocked);
  EXPECT_EQ(Sensed(*dock), jsUnknown);
  EXPECT_TRUE(context_->jackChanges.empty());
}

TEST_F(SenseRunTest, TheDriverGoingAwayMidRunNeitherCrashesNorHangsAndAReturnedDriverIsSensedAgain) {
  struct Case {
    const char* name;
    bool presenceSwitch;  // the BIOS presence word, else a GPIO line
    int simJack;
    int16_t jackIndex;
  };
  const Case cases[] = {{"switch on the presence word", true, kRearPink, 2},
                        {"switch on a GPIO line", false, kFrontGreen, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Ref<Jack> speakers = AddOutput(0, 0, jsSpkr);
    Ref<Jack> mic = c.presenceSwitch ? AddRearPinkJack() : AddSensedJack(4, kFrontGreenPin, gpio0);
    SettleEmpty();
    Plug(c.simJack, DeviceKind::kMicrophone);
    ASSERT_EQ(Tick(), jsmStarting);
    ASSERT_EQ(Tick(), jsmRunning);
    ASSERT_EQ(Tick(), jsmRunning);

    device_->Stop();
    std::vector<eJSMState> gone;
    for (int tick = 0; tick < 80; ++tick) gone.push_back(Tick());  // every tick returns
    // Without a driver the plug switch cannot be read and the socket counts as
    // empty: the run ends, and clients hear that the jack is empty.
    EXPECT_EQ(gone.front(), jsmStopping);
    EXPECT_EQ(gone.back(), jsmIdle);
    EXPECT_EQ(Sensed(*mic), jsNone);
    EXPECT_FALSE(InProgress(*mic));
    EXPECT_EQ(context_->jackChanges, (std::vector<Change>{{0, c.jackIndex, jsNone}}));
    EXPECT_FALSE(MutedForSense(*speakers));

    device_->Resume();
    context_->jackChanges.clear();
    EXPECT_EQ(RunToIdle().back(), jsmIdle);
    EXPECT_EQ(Sensed(*mic), jsMic) << "the plug is found again once the driver answers";
    EXPECT_TRUE(Contains(context_->jackChanges, {0, c.jackIndex, jsMic}));
    EXPECT_FALSE(MutedForSense(*speakers));
  }
}

}  // namespace
}  // namespace vexosrv::testing
