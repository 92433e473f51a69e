// The jack sense manager on a small owner over the in-process simulated codec,
// driven tick by tick as the owner's polling tick does (sense oscillator first,
// then the manager): its four states, the muted speakers, the tone, the dock
// and the jack-detect multiplexer. The jacks here need sense while something is
// plugged in; what the manager does with their measurements is in the cases
// with real sense runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/sensing/jack.h"
#include "VexoSrv/sensing/jack_sense_mgr.h"
#include "VexoSrv/sensing/js_osc.h"
#include "automation/error_info.h"
#include "simulator/board.h"
#include "simulator/simulated_device.h"
#include "tests/VexoSrv/sensing/sense_run_fixture.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::MakeRef;
using automation::Ref;
using kdrv22a_sim::DeviceKind;

TEST_F(JackSenseMgrTest, WithNothingToSenseTheManagerStaysIdleQuietAndToneless) {
  Ref<Jack> speakers = AddOutput(0, 0, jsSpkr);
  Ref<Jack> sensed = AddSensedJack();  // empty socket
  // Four ticks with only an empty sensed socket must each report idle; no plug means nothing to
  // sense, so the manager never leaves jsmIdle.
  for (int tick = 0; tick < 4; ++tick) EXPECT_EQ(Tick(), jsmIdle);
  EXPECT_TRUE(context_->senseTones.empty());
  EXPECT_FALSE(MutedForSense(*speakers));
  for (const std::string& line : context_->traces) {
    // rfind with position 0 only matches at the start, so any trace beginning with "Jack sense"
    // fails this check.
    EXPECT_EQ(line.rfind("Jack sense", 0), std::string::npos) << "an idle manager writes nothing: " << line;
  }
}

TEST_F(JackSenseMgrTest, APlugMutesOnlyTheSpeakersPlaysTheToneAndAnUnplugReleasesThemATickAfterTheToneStops) {
  Ref<Jack> speakers = AddOutput(0, 0, jsSpkr);
  Ref<Jack> headphones = AddOutput(1, 1, jsHeadphone);
  Ref<Jack> sensed = AddSensedJack();
  ASSERT_EQ(Tick(), jsmIdle);
  Plug(kFrontPink, DeviceKind::kMicrophone);

  struct Expect {
    eJSMState state;
    bool speakersMuted;
    std::vector<Tone> tones;
  };
  // The expected tones are cumulative: each list holds every tone event recorded so far, on then
  // off, both at 16000.
  const std::vector<Tone> on{{true, 16000}};
  const std::vector<Tone> onOff{{true, 16000}, {false, 16000}};
  // The speakers stay muted from Starting through Running; the headphone output, though
  // registered, is never muted.
  const Expect plugged[] = {
      {jsmStarting, true, on},  // the tone starts
      {jsmRunning, true, on},   // 500 ms have passed the 100 ms delay
      {jsmRunning, true, on},
  };
  for (const Expect& e : plugged) {
    EXPECT_EQ(Tick(), e.state);
    EXPECT_EQ(MutedForSense(*speakers), e.speakersMuted);
    EXPECT_FALSE(MutedForSense(*headphones)) << "only speakers are muted";
    EXPECT_EQ(context_->senseTones, e.tones);
  }
  Plug(kFrontPink, DeviceKind::kOpen);
  // Stopping still holds the mute and records the tone's off event; only the following Idle tick
  // releases the speakers, so the mute outlasts the tone by one tick.
  const Expect unplugged[] = {
      {jsmStopping, true, onOff},
      {jsmIdle, false, onOff},
      {jsmIdle, false, onOff},
  };
  for (const Expect& e : unplugged) {
    EXPECT_EQ(Tick(), e.state);
    EXPECT_EQ(MutedForSense(*speakers), e.speakersMuted);
    EXPECT_EQ(context_->senseTones, e.tones);
  }
  // Seeded with jsosRunning so the check fails unless get_State actually writes a stopped state.
  eJSOscState tone = jsosRunning;
  ASSERT_SUCCEEDED(jsOsc_->get_State(&tone));
  EXPECT_EQ(tone, jsosStopped);
}

TEST_F(JackSenseMgrTest, TheFirstMeasuringTickIsTheFirstAtWhichTheToneHasRunItsDelay) {
  struct Case {
    int32_t delay;
    int runningAtTick;
  };
  // The tone starts at tick 1 and counts one period at each later tick.
  const Case cases[] = {{0, 2}, {100, 2}, {500, 2}, {501, 3}, {1000, 3}, {1001, 4}};
  for (const Case& c : cases) {
    TearDown();
    // TearDown then SetUp gives each delay a fresh fixture, so no tone or state carries over
    // between cases.
    SetUp();
    AddSensedJack();
    ASSERT_SUCCEEDED(jsOsc_->put_StartUpDelay(c.delay));
    Plug(kFrontPink, DeviceKind::kMicrophone);
    // The counter starts at 1 to match the first Tick call. The cap of 10 ends the loop if the
    // manager never runs, and the expectation then fails with tick 10.
    int tick = 1;
    while (Tick() != jsmRunning && tick < 10) ++tick;
    EXPECT_EQ(tick, c.runningAtTick) << "delay " << c.delay;
  }
}

TEST_F(JackSenseMgrTest, APlugWhileStoppingRestartsTheToneWithoutReleasingTheSpeakers) {
  Ref<Jack> speakers = AddOutput(0, 0, jsSpkr);
  AddSensedJack();
  Plug(kFrontPink, DeviceKind::kMicrophone);
  ASSERT_EQ(Tick(), jsmStarting);
  ASSERT_EQ(Tick(), jsmRunning);
  Plug(kFrontPink, DeviceKind::kOpen);
  ASSERT_EQ(Tick(), jsmStopping);
  // A new plug arrives while the manager is stopping. It goes straight back to Starting, skipping
  // Idle, so the mute is never released.
  Plug(kFrontPink, DeviceKind::kHeadphone);
  EXPECT_EQ(Tick(), jsmStarting);
  EXPECT_TRUE(MutedForSense(*speakers));
  EXPECT_EQ(context_->senseTones, (std::vector<Tone>{{true, 16000}, {false, 16000}, {true, 16000}}));
  // -1 is a sentinel: a get that writes nothing leaves it, and the check for 0 fails.
  int32_t msecs = -1;
  ASSERT_SUCCEEDED(jsOsc_->get_MsecsRunning(&msecs));
  EXPECT_EQ(msecs, 0) << "the restarted tone settles afresh";
  EXPECT_EQ(Tick(), jsmRunning);
}

TEST_F(JackSenseMgrTest, TheStateMovesEvenWhenTheToneCannotStart) {
  AddSensedJack();
  Plug(kFrontPink, DeviceKind::kMicrophone);
  // The error is set before the first tick, so the tone start fails from the outset.
  context_->senseToneError = 5;  // and no oscillator or wave output to play through
  EXPECT_EQ(Tick(), jsmStarting);
  EXPECT_EQ(Tick(), jsmRunning) << "the sense oscillator's clock runs without a tone";
  // The trace is matched against the raw format string, so traces record the text unformatted.
  EXPECT_NE(std::find(context_->traces.begin(), context_->traces.end(),
                      "Jack sense: the sense tone did not start (0x%08x)"),
            context_->traces.end());
}

TEST_F(JackSenseMgrTest, WithoutASenseOscillatorTheManagerWaitsInStartingUntilTheJackIsEmpty) {
  // With no sense oscillator nothing counts the delay, so Starting can never become Running; only
  // an empty jack moves the manager on.
  context_->jsOsc = nullptr;
  AddSensedJack();
  Plug(kFrontPink, DeviceKind::kMicrophone);
  for (int tick = 0; tick < 5; ++tick) EXPECT_EQ(Tick(), jsmStarting);
  Plug(kFrontPink, DeviceKind::kOpen);
  EXPECT_EQ(Tick(), jsmStopping);
  EXPECT_EQ(Tick(), jsmIdle);
}

TEST_F(JackSenseMgrTest, WhileDockedEveryTickShowsTheOtherHalfOfTheMultiplexer) {
  struct Case {
    bool docked;
    std::vector<int32_t> levels;
  };
  const Case cases[] = {{true, {1, 0, 1, 0}}, {false, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // gpio3 becomes the jack-detect multiplexer select line. It is made an output (put_Input(0))
    // and starts low.
    ASSERT_SUCCEEDED(context_->codecs[0]->put_GpioMuxIndex(gpio3));
    Ref<IGPIO> select = Line(gpio3);
    ASSERT_SUCCEEDED(select->put_Input(0));
    ASSERT_SUCCEEDED(select->put_PinState(0));
    // Docked, the select line flips every tick (1,0,1,0). Undocked, it is never touched and stays
    // 0.
    context_->dockPresent = c.docked;
    std::vector<int32_t> levels;
    for (int tick = 0; tick < 4; ++tick) {
      EXPECT_EQ(Tick(), jsmIdle);
      int32_t level = -1;
      ASSERT_SUCCEEDED(select->get_PinState(&level));
      levels.push_back(level);
    }
    EXPECT_EQ(levels, c.levels) << (c.docked ? "docked" : "undocked");
  }
}

TEST_F(JackSenseMgrTest, DockingConnectsTheDockCodecAndJacksOnlyWithABiosDock) {
  struct Case {
    DockType type;
    std::vector<Trigger> triggers;
    std::vector<Disconnects> states;  // the dock codec's and the dock jack's, after each tick
  };
  const Case cases[] = {
      {dockBios,
       {{kPolicyTriggerDock, 0, 0}, {kPolicyTriggerDock, 1, 0}, {kPolicyTriggerDock, 0, 0}},
       {discUndocked, discUndocked, discNormal, discNormal, discUndocked}},
      {dockNone, {}, {discNormal, discNormal, discNormal, discNormal, discNormal}},
  };
  for (const Case& c : cases) {
    TearDown();
    // Two codecs are loaded; codecs[1] is the one checked alongside the dock jack.
    Load("docking", 2);
    context_->dockType = c.type;
    Ref<Jack> dockJack = AddJack(6, 0, 1);
    ASSERT_SUCCEEDED(dockJack->put_Location(jlDockExternal));
    Ref<Jack> ownJack = AddJack(0, 0, 0);
    // Undocked at the first tick (which counts as a change), still at the
    // second; docked, unreadable for a tick, removed.
    const std::vector<std::pair<bool, bool>> ticks{
        {false, true}, {false, true}, {true, true}, {false, false}, {false, true}};
    std::vector<Disconnects> states;
    for (const auto& [docked, readable] : ticks) {
      context_->dockPresent = docked;
      context_->dockReadable = readable;
      EXPECT_EQ(Tick(), jsmIdle);
      // discDaisyChain is a sentinel that no expected state uses, so an unwritten value fails.
      Disconnects codec = discDaisyChain;
      Disconnects jack = discDaisyChain;
      ASSERT_SUCCEEDED(context_->codecs[1]->get_Disconnected(&codec));
      ASSERT_SUCCEEDED(dockJack->get_Disconnected(&jack));
      EXPECT_EQ(codec, jack);
      states.push_back(jack);
      Disconnects own = discDaisyChain;
      ASSERT_SUCCEEDED(ownJack->get_Disconnected(&own));
      EXPECT_EQ(own, discNormal) << "jacks outside the dock stay";
    }
    EXPECT_EQ(states, c.states) << "dock type " << c.type;
    std::vector<Trigger> dockTriggers;
    // Only dock triggers are compared, since other triggers may also be recorded during the ticks.
    for (const Trigger& t : context_->triggers) {
      if (std::get<0>(t) == kPolicyTriggerDock) dockTriggers.push_back(t);
    }
    EXPECT_EQ(dockTriggers, c.triggers) << "dock type " << c.type;
  }
}

TEST(JackSenseMgrWithoutOwner, TheTickFailsAndSaysSo) {
  // A manager with no owner fails its tick and records the error text naming the missing
  // application.
  auto manager = MakeRef<JackSenseMgr>(nullptr);
  // The error info is cleared first so TakeErrorInfo returns only the message from this tick.
  automation::ClearErrorInfo();
  EXPECT_TRUE(automation::Failed(manager->TimerCallback(kPeriod)));
  EXPECT_EQ(automation::TakeErrorInfo(), "g_pApplication==NULL");
}

}  // namespace
}  // namespace vexosrv::testing
