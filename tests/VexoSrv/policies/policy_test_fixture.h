// An Application on the in-process simulated codec whose policy list a test
// sets itself; plugs go through the simulator and reach the policies from the
// jacks' own polling tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "VexoSrv/core/application.h"
#include "VexoSrv/policies/input_policies.h"
#include "VexoSrv/policies/policy_mgr.h"
#include "VexoSrv/sensing/jacks.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {

// The policies' own board (tests/VexoSrv/policies/data/policy_board.json).
namespace board {
constexpr int kLineOut = 0;
constexpr int kHeadphones = 1;
constexpr int kMic = 2;             // lPriority 5
constexpr int kDockHeadphones = 3;  // on the docking station's codec
constexpr int kDockMic = 4;         // lPriority 7, on the docking station
constexpr int kLineIn = 5;          // lPriority 3
}  // namespace board

struct PolicyRow {
  ePolicy id;
  int32_t triggerJacks;
  int32_t affectsJacks;
};

class PolicyAppTest : public ApplicationTest {
 protected:
  static std::string PolicyBoard() { return std::string(POLICY_TEST_DATA) + "/policy_board.json"; }

  // Builds the board (docked or not, where it has a dock) and starts the Application.
  void Start(const std::string& boardName = PolicyBoard(), bool docked = true) {
    UseBoard({boardName});
    simulated_->SetDocked(docked);
    app_ = InitApp();
    ASSERT_SUCCEEDED(app_->put_PollingPeriod(500));
    app_->Tick();
  }

  PolicyMgr& Manager() const { return *app_->policyMgr(); }

  // Replaces the list with `rows` and sends the start trigger.
  void UsePolicies(const std::vector<PolicyRow>& rows) {
    automation::Ref<IPolicies> list;
    ASSERT_SUCCEEDED(Manager().get_Policies(&list));
    int32_t count = 0;
    ASSERT_SUCCEEDED(list->get_Count(&count));
    for (int32_t i = count - 1; i >= 0; --i) ASSERT_SUCCEEDED(list->Remove(i));
    for (const PolicyRow& row : rows) {
      int16_t index = -1;
      ASSERT_SUCCEEDED(Manager().AddPolicy(row.id, static_cast<eJackBitmap>(row.triggerJacks),
                                           static_cast<eJackBitmap>(row.affectsJacks), &index));
    }
    ASSERT_SUCCEEDED(Manager().Trigger(kPolicyTriggerInit, 0, 0));
  }

  automation::Ref<IPolicy> PolicyAt(int32_t index) const {
    automation::Ref<IPolicies> list;
    automation::Ref<IPolicy> policy;
    EXPECT_SUCCEEDED(Manager().get_Policies(&list));
    EXPECT_SUCCEEDED(list->Item(index, &policy));
    return policy;
  }

  automation::Ref<IJack> JackAt(int index) const { return app_->jacks()->at(static_cast<size_t>(index)); }

  automation::Ref<IPin> PinOf(int jack) const {
    automation::Ref<IPin> pin;
    EXPECT_SUCCEEDED(JackAt(jack)->get_Pin(&pin));
    return pin;
  }

  int32_t MuteFlagsOf(int jack) const {
    eMuteFlags flags = muteNone;
    EXPECT_SUCCEEDED(PinOf(jack)->get_MuteFlags(&flags));
    return flags;
  }
  bool Carries(int jack, eMuteFlags reason) const { return (MuteFlagsOf(jack) & reason) != 0; }

  // The jacks of 0..count-1 that carry `reason`, as a bitmap.
  int32_t JacksCarrying(eMuteFlags reason) const {
    int32_t set = 0;
    for (size_t j = 0; j < app_->jacks()->size(); ++j) {
      if (Carries(static_cast<int>(j), reason)) set |= 1 << j;
    }
    return set;
  }

  MuteType MicMuteOf(int jack) const {
    MuteType mute = Unmute;
    EXPECT_SUCCEEDED(PinOf(jack)->get_MicMute(&mute));
    return mute;
  }

  JackSense PinConfigurationOf(int jack) const {
    JackSense value = jsUnknown;
    EXPECT_SUCCEEDED(PinOf(jack)->get_Configuration(&value));
    return value;
  }

  // The input policy at `index` of the list.
  PolicyMicInsertSelect& InputPolicy(int32_t index = 0) const {
    auto* policy = dynamic_cast<PolicyMicInsertSelect*>(PolicyAt(index).get());
    EXPECT_NE(policy, nullptr);
    return *policy;
  }

  // A device into a jack, or out of it, and one polling tick to notice it.
  void Plug(int jack, kdrv22a_sim::DeviceKind kind) {
    ASSERT_TRUE(simulated_->Plug(jack, {kind, 0}));
    app_->Tick();
  }
  void Unplug(int jack) { Plug(jack, kdrv22a_sim::DeviceKind::kOpen); }
  void Dock(bool docked) {
    ASSERT_TRUE(simulated_->SetDocked(docked));
    app_->Tick();
  }

  automation::Ref<Application> app_;
};

}  // namespace vexosrv::testing
