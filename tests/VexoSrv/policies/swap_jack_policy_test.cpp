// The policy that turns its jack between headphones and speakers and owns the
// first codec's external centre/LFE swap.
#include <gtest/gtest.h>

#include <cstdint>

#include "VexoSrv/policies/swap_jack_policy.h"
#include "tests/VexoSrv/policies/preset_policy_fixture.h"

namespace vexosrv::testing {
namespace {

using kdrv22a_sim::DeviceKind;
using namespace board;

// Fixture for the policy at index 0, on the preset board. SetUp writes a daisy chain to every
// jack, so kHeadphones ends up as the only jack chained straight to its pin, whatever chains the
// jacks held before; the first test relies on this when it checks which jack the policy took.
class SwapJackPolicyTest : public PresetPolicyTest {
 protected:
  void SetUp() override {
    Start();
    // Only the front headphone jack is wired straight to its pin.
    for (size_t j = 0; j < app_->jacks()->size(); ++j) {
      ASSERT_SUCCEEDED(JackAt(static_cast<int>(j))->put_DaisyChain(j == kHeadphones ? dcSerialDirectToPin
                                                                                     : dcNoDaisyChain));
    }
  }
  // Callers use this only after UsePolicies has put a kPolicyMRPC entry first; a failed cast is
  // reported as a test failure.
  PolicyMRPC& Mrpc() const {
    auto* policy = dynamic_cast<PolicyMRPC*>(PolicyAt(0).get());
    EXPECT_NE(policy, nullptr);
    return *policy;
  }
  // Starts at jsUnknown, a value no test expects, so a failed getter cannot pass as a real
  // configuration.
  JackSense JackConfigurationOf(int jack) const {
    JackSense value = jsUnknown;
    EXPECT_SUCCEEDED(JackAt(jack)->get_Configuration(&value));
    return value;
  }
  // Reads the swap from codec 0, the codec the policy owns. The -1 start marks a failed read,
  // since the tests expect only 0 or 1.
  int32_t HardwareSwap() const {
    int32_t swap = -1;
    EXPECT_SUCCEEDED(app_->codecs()->at(0)->get_DACCSwap(&swap));
    return swap;
  }
  // Line-in is configured as centre/LFE before speakers are plugged into it; the tests below treat
  // that plug as the moment the LFE becomes external.
  void MakeLfeExternal() {
    ASSERT_SUCCEEDED(JackAt(kLineIn)->put_Configuration(jsCenterLFE));
    Plug(kLineIn, DeviceKind::kPoweredSpeakers);
  }
};

// Empty jack gives jsSpkr and a plugged headphone gives jsHeadphone. Plugging and unplugging
// line-out triggers the policy again, but the headphone setting must survive; unplugging the
// headphone gives speakers again.
TEST_F(SwapJackPolicyTest, ItsJackServesSpeakersWhileEmptyAndHeadphonesWhilePlugged) {
  UsePolicies({{kPolicyMRPC, kJackBMAllJacks, kJackBMAllJacks}});
  ASSERT_EQ(Mrpc().jack(), JackAt(kHeadphones).get()) << "the first jack wired straight to its pin";
  EXPECT_EQ(JackConfigurationOf(kHeadphones), jsSpkr);

  Plug(kHeadphones, DeviceKind::kHeadphone);
  EXPECT_EQ(JackConfigurationOf(kHeadphones), jsHeadphone);
  Plug(kLineOut, DeviceKind::kPoweredSpeakers);
  Unplug(kLineOut);
  EXPECT_EQ(JackConfigurationOf(kHeadphones), jsHeadphone) << "another jack's events re-apply without a change";
  Unplug(kHeadphones);
  EXPECT_EQ(JackConfigurationOf(kHeadphones), jsSpkr);
}

// With no jack chained directly, jack() is null. A jack insert answers E_FAIL, a dock trigger
// answers S_OK, and the jack keeps the jsHeadphone it had.
TEST_F(SwapJackPolicyTest, WithoutAJackOfItsOwnItAnswersAFailureAndChangesNothing) {
  ASSERT_SUCCEEDED(JackAt(kHeadphones)->put_DaisyChain(dcNoDaisyChain));
  UsePolicies({{kPolicyMRPC, kJackBMAllJacks, kJackBMAllJacks}});
  EXPECT_EQ(Mrpc().jack(), nullptr);
  EXPECT_EQ(Mrpc().Trigger(kPolicyTriggerJackInsert, kHeadphones, 1), automation::E_FAIL);
  EXPECT_EQ(Mrpc().Trigger(kPolicyTriggerDock, 1, 0), automation::S_OK) << "other triggers are ignored";
  EXPECT_EQ(JackConfigurationOf(kHeadphones), jsHeadphone);
}

// Trace: a request of 1 without an external LFE leaves the codec at 0, but it is stored and
// reported back as 1. Making the LFE external applies that stored 1. While the LFE stays external,
// each put goes straight to the codec. Unplugging resets the codec to 0 and keeps the stored 1.
TEST_F(SwapJackPolicyTest, TheSwapReachesTheCodecOnlyWhileTheLfeIsOnAnExternalJack) {
  UsePolicies({{kPolicyMRPC, kJackBMAllJacks, kJackBMAllJacks}});
  ASSERT_EQ(HardwareSwap(), 0);

  ASSERT_SUCCEEDED(app_->put_bExternalCenterLfeSwap(1));
  EXPECT_EQ(HardwareSwap(), 0) << "no external LFE: the policy keeps the request";
  int32_t reported = -1;
  ASSERT_SUCCEEDED(app_->get_bExternalCenterLfeSwap(&reported));
  EXPECT_EQ(reported, 1) << "the policy answers with what was asked for";
  EXPECT_EQ(Mrpc().storedSwap(), 1);

  MakeLfeExternal();
  EXPECT_EQ(HardwareSwap(), 1) << "the insertion applies the kept swap";
  ASSERT_SUCCEEDED(app_->put_bExternalCenterLfeSwap(0));
  EXPECT_EQ(HardwareSwap(), 0) << "with the LFE external the Application sets the codec";
  ASSERT_SUCCEEDED(app_->put_bExternalCenterLfeSwap(1));
  EXPECT_EQ(HardwareSwap(), 1);
  ASSERT_SUCCEEDED(app_->get_bExternalCenterLfeSwap(&reported));
  EXPECT_EQ(reported, 1);

  Unplug(kLineIn);
  EXPECT_EQ(HardwareSwap(), 0) << "the LFE speaker gone, the swap is taken off the codec";
  EXPECT_EQ(Mrpc().storedSwap(), 1);
}

// The set trigger stores its first argument and ignores the 0x1000. The get trigger succeeds with
// two plain numbers in place of locations. A trigger of -1 lies outside the enum and gets
// E_INVALIDARG.
TEST_F(SwapJackPolicyTest, AClientsSwapTriggersCannotReachTheCallersVariables) {
  UsePolicies({{kPolicyMRPC, kJackBMAllJacks, kJackBMAllJacks}});
  // Over the bus the arguments are plain numbers, never locations.
  EXPECT_EQ(Mrpc().Trigger(kPolicyTriggerSetExtCenterLfeSwap, 1, 0x1000), automation::S_OK);
  EXPECT_EQ(Mrpc().storedSwap(), 1);
  EXPECT_EQ(Mrpc().Trigger(kPolicyTriggerGetExtCenterLfeSwap, 0x1000, 0x2000), automation::S_OK);
  EXPECT_EQ(Mrpc().Trigger(static_cast<ePolicyTriggers>(-1), 0, 0), automation::E_INVALIDARG);
}

}  // namespace
}  // namespace vexosrv::testing
