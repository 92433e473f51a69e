// The mute policies driven by real plug events from the simulated codec: each
// sets or clears only its own reason bit on the pins it affects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/VexoSrv/policies/policy_test_fixture.h"

namespace vexosrv::testing {
namespace {

using kdrv22a_sim::DeviceKind;
using namespace board;

constexpr int32_t Bit(int jack) { return 1 << jack; }

TEST_F(PolicyAppTest, OnTheDefaultBoardHeadphonesMuteTheSpeakerJacksWithinTheSenseRunUntilPulledOut) {
  // The board's own installation: one headphone policy for all jacks, one input policy.
  Start("default");
  ePolicy first = kPolicyMRPC;
  ASSERT_SUCCEEDED(PolicyAt(0)->get_PolicyID(&first));
  ASSERT_EQ(first, kPolicyHPMuteSpkrs);
  constexpr int kFrontGreen = 4;
  const int32_t speakerJacks = Bit(0) | Bit(1) | Bit(3);
  // Emptied at the start (the board configures empty jacks as "nothing"), the
  // jack becomes headphones when the sense run names them.
  ASSERT_SUCCEEDED(JackAt(kFrontGreen)->put_AutoConfigure(jsbmAll));
  ASSERT_SUCCEEDED(JackAt(kFrontGreen)->put_Notify(jsbmAll));
  EXPECT_EQ(JacksCarrying(muteHeadphones), 0);

  const std::string named = "JackChange 0 4 " + std::to_string(jsHeadphone);
  Plug(kFrontGreen, DeviceKind::kHeadphone);
  for (int tick = 1; tick < 20 && JacksCarrying(muteHeadphones) == 0; ++tick) app_->Tick();
  EXPECT_EQ(JacksCarrying(muteHeadphones), speakerJacks);
  EXPECT_EQ(std::count(sink_->events.begin(), sink_->events.end(), named), 1) << "muted at the tick that named them";
  Unplug(kFrontGreen);
  EXPECT_EQ(JacksCarrying(muteHeadphones), 0);
}

TEST_F(PolicyAppTest, TwoHeadphoneJacksKeepTheMuteUntilTheLastOneIsOut) {
  Start();
  UsePolicies({{kPolicyHPMuteSpkrs, Bit(kHeadphones) | Bit(kDockHeadphones), Bit(kLineOut)}});
  Plug(kHeadphones, DeviceKind::kHeadphone);
  Plug(kDockHeadphones, DeviceKind::kHeadphone);
  EXPECT_TRUE(Carries(kLineOut, muteHeadphones));
  Unplug(kHeadphones);
  EXPECT_TRUE(Carries(kLineOut, muteHeadphones)) << "the dock's headphones are still in";
  Unplug(kDockHeadphones);
  EXPECT_FALSE(Carries(kLineOut, muteHeadphones));
}

TEST_F(PolicyAppTest, HeadphonesInADockJackCountOnlyWhileTheDockIsThere) {
  Start(PolicyBoard(), false);
  // Notifying, the jack brings its pin back to headphones once the dock is there.
  ASSERT_SUCCEEDED(JackAt(kDockHeadphones)->put_Notify(jsbmAll));
  UsePolicies({{kPolicyHPMuteSpkrs, Bit(kDockHeadphones), Bit(kLineOut)}});
  Plug(kDockHeadphones, DeviceKind::kHeadphone);
  EXPECT_FALSE(Carries(kLineOut, muteHeadphones)) << "a disconnected jack does not count";
  Dock(true);
  EXPECT_TRUE(Carries(kLineOut, muteHeadphones)) << "counted at the tick that docks";
  Dock(false);
  EXPECT_FALSE(Carries(kLineOut, muteHeadphones)) << "the undock trigger counts again";
}

TEST_F(PolicyAppTest, AJackSenseMuteOutlivesTheHeadphoneMute) {
  Start();
  UsePolicies({{kPolicyHPMuteSpkrs, Bit(kHeadphones), Bit(kLineOut)}});
  ASSERT_SUCCEEDED(PinOf(kLineOut)->MuteSetWithAndOr(muteClearNone, muteJackSense));
  Plug(kHeadphones, DeviceKind::kHeadphone);
  EXPECT_EQ(MuteFlagsOf(kLineOut) & (muteHeadphones | muteJackSense), muteHeadphones | muteJackSense);
  Unplug(kHeadphones);
  EXPECT_EQ(MuteFlagsOf(kLineOut) & (muteHeadphones | muteJackSense), muteJackSense)
      << "sensing clears its own reason, the policy only its own";
}

TEST_F(PolicyAppTest, HeadphonePoliciesSharingTheReasonDecideInListOrder) {
  Start();
  // Both act on the line output; each watches one headphone jack.
  UsePolicies({{kPolicyHPMuteSpkrs, Bit(kHeadphones), Bit(kLineOut)},
               {kPolicyHPMuteSpkrs, Bit(kDockHeadphones), Bit(kLineOut)}});
  Plug(kHeadphones, DeviceKind::kHeadphone);
  EXPECT_TRUE(Carries(kLineOut, muteHeadphones)) << "a jack event reaches only the policy watching that jack";
  ASSERT_SUCCEEDED(Manager().Trigger(kPolicyTriggerInit, 0, 0));
  EXPECT_FALSE(Carries(kLineOut, muteHeadphones)) << "on the start trigger the last policy, seeing none, decides";
  ASSERT_SUCCEEDED(Manager().Trigger(kPolicyTriggerJackInsert, kHeadphones, 1));
  EXPECT_TRUE(Carries(kLineOut, muteHeadphones));
}

TEST_F(PolicyAppTest, TheJackInsertPolicyMutesEveryOtherJackInputsIncluded) {
  Start();
  UsePolicies({{kPolicyJackInsertMuteSpkrs, Bit(kHeadphones), 0}});
  const int32_t all = Bit(6) - 1;
  Plug(kHeadphones, DeviceKind::kHeadphone);
  EXPECT_EQ(JacksCarrying(muteJackInsertPolicy), all & ~Bit(kHeadphones));
  Plug(kMic, DeviceKind::kMicrophone);  // a jack outside its trigger set changes nothing
  EXPECT_EQ(JacksCarrying(muteJackInsertPolicy), all & ~Bit(kHeadphones));
  Unplug(kHeadphones);
  EXPECT_EQ(JacksCarrying(muteJackInsertPolicy), 0);
}

TEST_F(PolicyAppTest, OnASharedPinOnlyTheInsertPolicyActsThroughAJackThatDoesNotHoldIt) {
  // The daisy-chain board: jacks 0 (front, empty) and 1 (rear, speakers in)
  // share one pin, which the rear jack holds.
  Start("daisychain");
  constexpr int kFront = 0, kRear = 1, kRearPink = 2;
  struct Case {
    const char* what;
    PolicyRow policy;
    int trigger;  // the jack plugged and pulled again
    eMuteFlags reason;
    bool pinMuted;
  } cases[] = {
      {"speaker policy through the front jack only", {kPolicySpkrMuteSpkrs, Bit(kRearPink), Bit(kFront)}, kRearPink,
       muteSpeakers, false},
      {"speaker policy through the rear jack", {kPolicySpkrMuteSpkrs, Bit(kRearPink), Bit(kRear)}, kRearPink,
       muteSpeakers, true},
      {"insert policy for the rear jack", {kPolicyJackInsertMuteSpkrs, Bit(kRear), 0}, kRear, muteJackInsertPolicy,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UsePolicies({c.policy});
    ASSERT_SUCCEEDED(PinOf(kRear)->put_MuteFlags(muteNone));
    const DeviceKind device = c.trigger == kRear ? DeviceKind::kPoweredSpeakers : DeviceKind::kMicrophone;
    Unplug(c.trigger);
    Plug(c.trigger, device);
    // The insert policy names every jack but the rear one: only the front jack
    // can have carried its bit to the shared pin.
    EXPECT_EQ(Carries(kRear, c.reason), c.pinMuted) << MuteFlagsOf(kRear);
  }
}

TEST_F(PolicyAppTest, JackBitsBeyondTheBoardAndJackNumbersOutOfRangeAreIgnored) {
  Start();
  UsePolicies({{kPolicyHPMuteSpkrs, -1, -1}, {kPolicyJackInsertMuteSpkrs, -1, -1}, {kPolicySpkrMuteSpkrs, -1, -1}});
  Plug(kHeadphones, DeviceKind::kHeadphone);
  const int32_t all = Bit(6) - 1;
  EXPECT_EQ(JacksCarrying(muteHeadphones), all);
  EXPECT_EQ(JacksCarrying(muteJackInsertPolicy), all & ~Bit(kHeadphones));
  for (int32_t jack : {-1, 32, 1000, INT32_MIN}) {
    SCOPED_TRACE(jack);
    for (ePolicyTriggers trigger : {kPolicyTriggerJackConfig, kPolicyTriggerJackInsert}) {
      EXPECT_EQ(Manager().Trigger(trigger, jack, 0), automation::S_OK);
    }
    EXPECT_EQ(JacksCarrying(muteJackInsertPolicy), all & ~Bit(kHeadphones)) << "no jack of that number to act for";
  }
}

TEST_F(PolicyAppTest, TheSpeakerPolicyLooksOnlyWhenAJackOfItsSetChanges) {
  Start();
  UsePolicies({{kPolicySpkrMuteSpkrs, Bit(kLineIn), Bit(kHeadphones)}});
  Plug(kLineOut, DeviceKind::kPoweredSpeakers);  // configured as speakers, outside the set
  EXPECT_FALSE(Carries(kHeadphones, muteSpeakers));
  Plug(kLineIn, DeviceKind::kLineSource);
  EXPECT_TRUE(Carries(kHeadphones, muteSpeakers)) << "the line input's event finds the speakers";
  Unplug(kLineOut);
  EXPECT_TRUE(Carries(kHeadphones, muteSpeakers));
  Dock(false);
  EXPECT_FALSE(Carries(kHeadphones, muteSpeakers)) << "the dock trigger looks again";
}

}  // namespace
}  // namespace vexosrv::testing
