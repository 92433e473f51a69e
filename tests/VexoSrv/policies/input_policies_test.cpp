// The input policies on the policies' board: the active input follows plugs,
// priorities, reconfiguration and the dock; the one-input policy switches the
// other inputs off through nested configuration triggers.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/VexoSrv/policies/policy_test_fixture.h"

namespace vexosrv::testing {
namespace {

using kdrv22a_sim::DeviceKind;
using namespace board;

// Fixture for the mic-insert-select policy. Its helpers read that policy as the list's first
// entry, so each test must install it alone or first.
class InputPolicyTest : public PolicyAppTest {
 protected:
  // UsePolicies rebuilds the list and sends the start trigger, so the new policy looks at whatever
  // is already plugged at this moment.
  void StartWithInputPolicy() {
    Start();
    UsePolicies({{kPolicyMicInsertSelect, kJackBMAllJacks, 0}});
  }
  // Reads the policy at index 0; -1 means no input is active.
  int16_t Active() const { return InputPolicy().activeInput(); }
  // Routed and open: the active input's pin is unmuted, every other input's muted.
  void ExpectOnlyOpen(int jack) const {
    // Covers only the three input jacks of the policy board; passing -1 expects all three muted.
    for (int j : {kMic, kDockMic, kLineIn}) {
      EXPECT_EQ(MicMuteOf(j), j == jack ? Unmute : Mute) << "jack " << j;
    }
  }
};

TEST_F(InputPolicyTest, AtTheStartEveryInputIsMutedAndThereIsNoActiveOneWithoutAPlug) {
  StartWithInputPolicy();
  EXPECT_EQ(Active(), -1);
  EXPECT_EQ(InputPolicy().activePriority(), -1);
  ExpectOnlyOpen(-1);
}

TEST_F(InputPolicyTest, ANewcomerTakesOverUnlessTheActiveInputHasTheHigherPriority) {
  struct Case {
    int32_t lineInPriority;
    int expectedActive;
  } cases[] = {{3, kMic}, {5, kLineIn}, {6, kLineIn}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineInPriority);
    // Both jacks are emptied and the list rebuilt each round, so no active input is left over from
    // the previous case.
    Unplug(kMic);
    Unplug(kLineIn);
    // The priority is set before the policy is installed and before the plugs, so every evaluation
    // in the round already sees it.
    ASSERT_SUCCEEDED(JackAt(kLineIn)->put_lPriority(c.lineInPriority));
    UsePolicies({{kPolicyMicInsertSelect, kJackBMAllJacks, 0}});
    Plug(kMic, DeviceKind::kMicrophone);
    ASSERT_EQ(Active(), kMic);
    Plug(kLineIn, DeviceKind::kLineSource);
    EXPECT_EQ(Active(), c.expectedActive);
    ExpectOnlyOpen(c.expectedActive);
    EXPECT_EQ(PinConfigurationOf(kMic), jsMic) << "the active pin is routed as its jack says";
  }
}

TEST_F(InputPolicyTest, RemovingTheActiveInputHandsOverAndRemovingAnotherChangesNothing) {
  StartWithInputPolicy();
  Plug(kMic, DeviceKind::kMicrophone);
  Plug(kLineIn, DeviceKind::kLineSource);
  ASSERT_EQ(Active(), kMic);
  // The line input is not the active one, so pulling it leaves the microphone active.
  Unplug(kLineIn);
  EXPECT_EQ(Active(), kMic);
  Plug(kLineIn, DeviceKind::kLineSource);
  // Only the line input is still plugged, so it inherits the input.
  Unplug(kMic);
  EXPECT_EQ(Active(), kLineIn);
  ExpectOnlyOpen(kLineIn);
  Unplug(kLineIn);
  EXPECT_EQ(Active(), -1);
  ExpectOnlyOpen(-1);
}

TEST_F(InputPolicyTest, ReconfiguringTheActiveJackAsHeadphonesCountsAsItsRemoval) {
  StartWithInputPolicy();
  Plug(kMic, DeviceKind::kMicrophone);
  Plug(kLineIn, DeviceKind::kLineSource);
  ASSERT_EQ(Active(), kMic);
  // Changing the active jack's configuration away from an input fires a jack-config trigger; the
  // line input (priority 3) is then the only input left.
  ASSERT_SUCCEEDED(JackAt(kMic)->put_Configuration(jsHeadphone));
  EXPECT_EQ(Active(), kLineIn);
}

TEST_F(InputPolicyTest, UndockingWithTheDockMicrophoneActiveHandsTheInputOver) {
  StartWithInputPolicy();
  Plug(kMic, DeviceKind::kMicrophone);
  Plug(kDockMic, DeviceKind::kMicrophone);
  // Both microphones are connected while docked; 7 beats the front microphone's 5.
  ASSERT_EQ(Active(), kDockMic) << "priority 7 over 5";
  Dock(false);
  EXPECT_EQ(Active(), kMic);
  ExpectOnlyOpen(kMic);
}

TEST_F(InputPolicyTest, DockingAddsThePluggedDockInput) {
  // Started undocked, so the dock microphone's plug below reaches no connected jack.
  Start(PolicyBoard(), false);
  UsePolicies({{kPolicyMicInsertSelect, kJackBMAllJacks, 0}});
  Plug(kMic, DeviceKind::kMicrophone);
  Plug(kDockMic, DeviceKind::kMicrophone);
  ASSERT_EQ(Active(), kMic) << "the dock's jack is disconnected";
  Dock(true);
  EXPECT_EQ(Active(), kDockMic);
  ExpectOnlyOpen(kDockMic);
}

TEST_F(InputPolicyTest, AJackWithANegativePriorityNeverBecomesTheActiveInput) {
  Start();
  // Set before the policy exists, so the negative priority is in place when the start trigger
  // searches.
  ASSERT_SUCCEEDED(JackAt(kMic)->put_lPriority(-5));
  Plug(kMic, DeviceKind::kMicrophone);
  UsePolicies({{kPolicyMicInsertSelect, kJackBMAllJacks, 0}});
  EXPECT_EQ(Active(), -1) << "the start's search begins at -1";
  Unplug(kMic);
  Plug(kMic, DeviceKind::kMicrophone);
  EXPECT_EQ(Active(), -1) << "a newcomer below the (absent) active priority is muted";
  EXPECT_EQ(MicMuteOf(kMic), Mute);
}

TEST_F(PolicyAppTest, OneInputPolicyDemotesTheOtherInputsThroughNestedTriggers) {
  struct Case {
    const char* what;
    int32_t triggerJacks;
    JackSense newConfiguration;  // put on the microphone jack's pin
    JackSense micAfter;
  } cases[] = {
      {"every jack in the set: the nested trigger demotes the first jack too", kJackBMAllJacks, jsMic, jsNone},
      {"only the microphone jack in the set", 1 << kMic, jsMic, jsMic},
      {"reconfigured to a non-input", 1 << kMic, jsHeadphone, jsHeadphone},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the list first keeps the pin setup below from firing any policy.
    UsePolicies({});
    ASSERT_SUCCEEDED(PinOf(kMic)->put_Configuration(jsNone));
    ASSERT_SUCCEEDED(PinOf(kLineIn)->put_Configuration(jsLineIn));
    ASSERT_SUCCEEDED(PinOf(kDockMic)->put_Configuration(jsMic));
    // The policy is installed only after the pins are prepared, so only the next configuration
    // change triggers it.
    UsePolicies({{kPolicyOnly1Input, c.triggerJacks, 0}});
    // This change triggers the policy, which sets the other inputs to "nothing". Those changes
    // fire further config triggers, and with every jack in the trigger set one of them demotes the
    // microphone too.
    ASSERT_SUCCEEDED(PinOf(kMic)->put_Configuration(c.newConfiguration));
    EXPECT_EQ(PinConfigurationOf(kLineIn), jsNone);
    EXPECT_EQ(PinConfigurationOf(kDockMic), jsNone);
    // Pins 6 drive no headphones: asked for them, the pin reads "nothing".
    EXPECT_EQ(PinConfigurationOf(kMic), c.micAfter == jsHeadphone ? jsNone : c.micAfter);
    // The one-input policy touches inputs only; the line output keeps its speaker configuration in
    // every case.
    EXPECT_EQ(PinConfigurationOf(kLineOut), jsSpkr) << "outputs stay";
  }
}

}  // namespace
}  // namespace vexosrv::testing
