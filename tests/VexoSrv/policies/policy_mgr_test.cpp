// The policy manager: the list built from the settings in class order, adding
// policies, the dispatch of every trigger to every policy, and the two
// centre/LFE triggers whose references stay inside the engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "VexoSrv/policies/policy.h"
#include "VexoSrv/policies/policy_factory.h"
#include "automation/object.h"
#include "tests/VexoSrv/policies/policy_test_fixture.h"

namespace vexosrv::testing {
namespace {

using automation::E_INVALIDARG;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using automation::Status;

using Row = std::tuple<ePolicy, int32_t, int32_t>;

// Adds helpers that write policy settings straight into the store and read the manager's list back
// as (id, trigger bitmap, affects bitmap) rows.
class PolicyMgrTest : public PolicyAppTest {
 protected:
  // Writes a 4-byte number named after the policy's class under `key`, in the user tree unless
  // told otherwise; a nonzero store result fails the test.
  void SetValue(const std::string& key, ePolicy id, int32_t value, RegistrySelect tree = kRegUser) {
    ASSERT_EQ(store_->SetValue(tree, key, PolicyClassName(id), settings::kTypeNumber, value, 4), 0);
  }
  // Walks the list through the automation interfaces; the initial id and bitmaps are placeholders
  // that each getter overwrites.
  std::vector<Row> List() const {
    std::vector<Row> rows;
    Ref<IPolicies> list;
    EXPECT_SUCCEEDED(Manager().get_Policies(&list));
    int32_t count = 0;
    EXPECT_SUCCEEDED(list->get_Count(&count));
    for (int32_t i = 0; i < count; ++i) {
      Ref<IPolicy> p = PolicyAt(i);
      ePolicy id = kPolicyMRPC;
      eJackBitmap trigger = kJackBMNone, affects = kJackBMNone;
      EXPECT_SUCCEEDED(p->get_PolicyID(&id));
      EXPECT_SUCCEEDED(p->get_TriggerJackBitmap(&trigger));
      EXPECT_SUCCEEDED(p->get_AffectsJackBitmap(&affects));
      rows.emplace_back(id, trigger, affects);
    }
    return rows;
  }
};

// JackN keys land as trigger bit N-1 (Jack3 gives 4, Jack10 gives 512) with the stored number as
// the affects bitmap. A value of 0 drops the row. The expected order ignores the write order: rows
// come in the listed class order, the all-jacks key before jack keys, and Jack1 before Jack10.
TEST_F(PolicyMgrTest, TheListFollowsClassOrderThenAllJacksThenJackKeysAndIsRebuiltOnEachLoad) {
  Start("default");
  SetValue("JackSense2", kPolicyHPMuteSpkrs, 0);  // the board's value, switched off
  SetValue("JackSense2\\Jack3", kPolicyHPMuteSpkrs, 0x0C);
  SetValue("JackSense2\\Jack2", kPolicySpkrMuteSpkrs, 0);
  SetValue("JackSense2\\Jack10", kPolicyOnly1Input, 5);
  SetValue("JackSense2\\Jack1", kPolicyOnly1Input, 7);
  SetValue("JackSense2", kPolicyOnly1Input, 1);
  SetValue("JackSense2\\Jack4", kPolicyMRPC, 2);
  // Bits beyond the board's jacks are kept; the policies skip them when they act.
  SetValue("JackSense2\\Jack2", kPolicyJackInsertMuteSpkrs, -1, kRegHKLM);
  // The second load yields the same list, so a load replaces the list rather than appending to it.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_SUCCEEDED(Manager().LoadSettingsFromRegistry());
    // The bass-management row and the input row with 36 are not written here; they come with the
    // "default" board's own installation.
    EXPECT_EQ(List(), (std::vector<Row>{{kPolicyHPMuteSpkrs, 4, 0x0C},
                                        {kPolicyJackInsertMuteSpkrs, 2, -1},
                                        {kPolicyDefaultBassMgmt, kJackBMAllJacks, kJackBMAllJacks},
                                        {kPolicyOnly1Input, kJackBMAllJacks, 1},
                                        {kPolicyOnly1Input, 1, 7},
                                        {kPolicyOnly1Input, 512, 5},
                                        {kPolicyMicInsertSelect, kJackBMAllJacks, 36},
                                        {kPolicyMRPC, 8, 2}}));
  }
}

TEST_F(PolicyMgrTest, AddPolicyWithAnUnknownClassAddsNothingAndSucceeds) {
  Start();
  UsePolicies({});
  // None of these numbers names a policy class; each call reports success and leaves the
  // out-parameter untouched.
  for (int32_t id : {8, 99, -1, INT32_MIN}) {
    int16_t index = 77;
    EXPECT_EQ(Manager().AddPolicy(static_cast<ePolicy>(id), kJackBMAllJacks, kJackBMAllJacks, &index), S_OK) << id;
    EXPECT_EQ(index, 77) << "left as it was";
  }
  EXPECT_TRUE(List().empty());
  // The returned index is the new policy's position in the list, starting at 0 on the emptied
  // list.
  for (int16_t expected : {0, 1}) {
    int16_t index = 77;
    ASSERT_SUCCEEDED(Manager().AddPolicy(kPolicyMRPC, kJackBMJack2, kJackBMJack3, &index));
    EXPECT_EQ(index, expected);
  }
}

// Records what reaches it; answers the centre/LFE get through the references.
class RecordingPolicy final : public Policy {
 public:
  // Carries kPolicyMRPC as its id and a null context; `answer_` is written through the result
  // reference on every trigger.
  explicit RecordingPolicy(int32_t answer) : Policy(kPolicyMRPC, nullptr), answer_(answer) {}
  std::vector<PolicyTrigger> calls;

 protected:
  Status OnTrigger(const PolicyTrigger& call) override {
    calls.push_back(call);
    // Writes only through the references the dispatcher supplies; the tests check that these point
    // at the dispatcher's own variables.
    if (call.proceed != nullptr) *call.proceed = 0;
    if (call.result != nullptr) *call.result = answer_;
    return S_OK;
  }

 private:
  int32_t answer_;
};

// Another implementation of the interface, outside the engine's policy classes.
class ForeignPolicy final : public automation::Object<IPolicyDefaults> {
 public:
  std::vector<std::tuple<ePolicyTriggers, int32_t, int32_t>> calls;

 protected:
  Status do_Trigger(ePolicyTriggers trigger, int32_t first, int32_t second) override {
    calls.emplace_back(trigger, first, second);
    return E_INVALIDARG;
  }
};

TEST_F(PolicyMgrTest, EveryTriggerReachesEveryPolicyWhateverTheirAnswers) {
  Start();
  UsePolicies({{kPolicyHPMuteSpkrs, kJackBMAllJacks, 0}});
  auto recorder = MakeRef<RecordingPolicy>(0);
  auto foreign = MakeRef<ForeignPolicy>();
  Ref<IPolicies> list;
  ASSERT_SUCCEEDED(Manager().get_Policies(&list));
  ASSERT_SUCCEEDED(list->Add(recorder.get()));
  ASSERT_SUCCEEDED(list->Add(foreign.get()));

  // The policy itself refuses trigger number 7.
  EXPECT_EQ(PolicyAt(0)->Trigger(static_cast<ePolicyTriggers>(7), 0, 0), E_INVALIDARG);
  // The list holds the headphone policy, the recorder and the foreign one; the manager returns
  // S_OK although each policy fails or refuses.
  EXPECT_EQ(Manager().Trigger(static_cast<ePolicyTriggers>(7), 1, 2), S_OK) << "the policies' answers are ignored";
  EXPECT_EQ(Manager().Trigger(kPolicyTriggerDock, 1, 0), S_OK);
  ASSERT_EQ(recorder->calls.size(), 1U) << "numbers outside 0..6 are refused before the rule";
  EXPECT_EQ(recorder->calls[0].trigger, kPolicyTriggerDock);
  using Call = std::tuple<ePolicyTriggers, int32_t, int32_t>;
  // The interface itself refuses 7 before the other implementation sees it.
  EXPECT_EQ(foreign->calls, (std::vector<Call>{{kPolicyTriggerDock, 1, 0}}));

  // Dispatch over an empty list still succeeds.
  UsePolicies({});
  EXPECT_EQ(Manager().Trigger(kPolicyTriggerInit, 0, 0), S_OK) << "an empty list";
}

TEST_F(PolicyMgrTest, TheCentreLfeReferencesReachPoliciesInTheProcessAndStayInsideTheEngineFromOutside) {
  Start();
  UsePolicies({});
  auto recorder = MakeRef<RecordingPolicy>(1);
  auto foreign = MakeRef<ForeignPolicy>();
  Ref<IPolicies> list;
  ASSERT_SUCCEEDED(Manager().get_Policies(&list));
  ASSERT_SUCCEEDED(list->Add(recorder.get()));
  ASSERT_SUCCEEDED(list->Add(foreign.get()));

  // In the process: the Application's own variables, and the policy's answer wins.
  ASSERT_SUCCEEDED(app_->put_bExternalCenterLfeSwap(0));
  int32_t swapped = -1;
  ASSERT_SUCCEEDED(app_->get_bExternalCenterLfeSwap(&swapped));
  // The recorder answers 1 through the result reference, overriding the 0 just put.
  EXPECT_EQ(swapped, 1);
  // The put sends the set trigger (with a proceed reference) and the get sends the get trigger
  // (with a result reference), so the recorder sees exactly two calls.
  ASSERT_EQ(recorder->calls.size(), 2U);
  EXPECT_EQ(recorder->calls[0].trigger, kPolicyTriggerSetExtCenterLfeSwap);
  EXPECT_NE(recorder->calls[0].proceed, nullptr);
  EXPECT_EQ(recorder->calls[1].trigger, kPolicyTriggerGetExtCenterLfeSwap);
  EXPECT_NE(recorder->calls[1].result, nullptr);

  // From the automation member, as a client on the bus calls it: the numbers
  // are no locations; the policies write into the dispatcher's own variables.
  recorder->calls.clear();
  foreign->calls.clear();
  int32_t callerVariable = 42;
  // A local variable's address is squeezed into an int32 and passed as a plain number;
  // callerVariable staying 42 shows nothing writes through it.
  const auto address = static_cast<int32_t>(reinterpret_cast<intptr_t>(&callerVariable));
  // The list was emptied before the adds, so PolicyAt(0) is the recorder. Its calls arrive in
  // order: manager set, direct set, manager get, direct get.
  for (ePolicyTriggers trigger : {kPolicyTriggerSetExtCenterLfeSwap, kPolicyTriggerGetExtCenterLfeSwap}) {
    EXPECT_EQ(Manager().Trigger(trigger, address, address), S_OK);
    EXPECT_EQ(PolicyAt(0)->Trigger(trigger, address, address), S_OK);
  }
  EXPECT_EQ(callerVariable, 42);
  ASSERT_EQ(recorder->calls.size(), 4U);
  for (const PolicyTrigger& call : recorder->calls) {
    EXPECT_NE(call.proceed, nullptr);
    EXPECT_NE(call.proceed, &callerVariable);
    EXPECT_NE(call.result, &callerVariable);
    EXPECT_EQ(call.second, 0) << "the second argument is never handed on";
  }
  EXPECT_EQ(recorder->calls[0].first, address) << "the set trigger's value is a number, handed on";
  EXPECT_EQ(recorder->calls[2].first, 0) << "the get trigger's first argument is a reference, not handed on";
  using Call = std::tuple<ePolicyTriggers, int32_t, int32_t>;
  // The foreign policy is reached only through the manager, so it sees two calls, the get's first
  // argument already zeroed.
  EXPECT_EQ(foreign->calls, (std::vector<Call>{{kPolicyTriggerSetExtCenterLfeSwap, address, 0},
                                               {kPolicyTriggerGetExtCenterLfeSwap, 0, 0}}));
}

}  // namespace
}  // namespace vexosrv::testing
