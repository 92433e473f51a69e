// The Application's own properties: clamps, bounds, refusals and status quirks.
#include <gtest/gtest.h>

#include "VexoSrv/policies/policy_mgr.h"
#include "automation/error_info.h"
#include "automation/status.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::DISP_E_EXCEPTION;
using automation::E_INVALIDARG;
using automation::E_POINTER;
using automation::S_FALSE;
using automation::S_OK;
using automation::Status;

// Both periods clamp the same way: below 20, including -7, gives 20; above 60000 gives 60000; 0
// stays 0. Only put_PollingPeriod restarts the timer, with the clamped value, so a put of 5 starts
// the timer at 20.
TEST_F(ApplicationTest, PollingPeriodsAreClampedAndOnlyPollingPeriodDrivesTheTimer) {
  auto app = MakeApp();
  struct Case {
    int32_t put;
    int32_t readBack;
  } cases[] = {{5, 20}, {19, 20}, {20, 20}, {333, 333}, {60000, 60000}, {60001, 60000},
               {1000000, 60000}, {-7, 20}, {0, 0}};
  for (const Case& c : cases) {
    timer_.periods.clear();
    int32_t value = -1;
    EXPECT_EQ(app->put_PollingPeriod(c.put), S_OK);
    EXPECT_EQ(app->get_PollingPeriod(&value), S_OK);
    EXPECT_EQ(value, c.readBack) << c.put;
    EXPECT_EQ(timer_.periods, std::vector<int32_t>{c.readBack}) << "timer restarted with the stored value";

    timer_.periods.clear();
    EXPECT_EQ(app->put_PollingPeriodDuringSense(c.put), S_OK);
    EXPECT_EQ(app->get_PollingPeriodDuringSense(&value), S_OK);
    EXPECT_EQ(value, c.readBack) << c.put;
    EXPECT_TRUE(timer_.periods.empty()) << "the sense period leaves the timer alone";
  }
}

TEST_F(ApplicationTest, SpkrSetupIDsAreBoundedByTheCountAndTheTable) {
  UseBoard({});
  auto app = MakeApp();
  ASSERT_EQ(app->Init(), S_OK);  // the default board installs two setups: 4 and 7
  struct Case {
    int32_t count;
    int32_t index;
    Status status;
    int32_t value;
  } cases[] = {
      {2, 0, S_OK, 4}, {2, 1, S_OK, 7}, {2, 2, E_INVALIDARG, 0}, {2, -1, E_INVALIDARG, 0},
      {3, 2, S_OK, 9}, {4, 3, S_OK, -1}, {4, 4, E_INVALIDARG, 0}, {0, 0, E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    // Each round reloads a new count from the user tree, with SpkrSetup3 at 9. A valid index is 0
    // to count-1, so a count of 3 reaches 9 and a count of 0 refuses index 0.
    ASSERT_EQ(store_->SetValue(kRegUser, "JackSense2", "NumSpkrSetups", 4, c.count, 4), 0);
    ASSERT_EQ(store_->SetValue(kRegUser, "JackSense2", "SpkrSetup3", 4, 9, 4), 0);
    EXPECT_SUCCEEDED(app->LoadSettingsFromRegistry(kRegUserThenHKLM));
    int32_t value = 0;
    EXPECT_EQ(app->get_SpkrSetupIDs(c.index, &value), c.status) << c.count << "/" << c.index;
    // Index 3 with a count of 4 reads -1, because SpkrSetup4 is stored nowhere.
    if (c.status == S_OK) {
      EXPECT_EQ(value, c.value) << c.count << "/" << c.index;
    }
  }
  int32_t count = 0;
  ASSERT_EQ(store_->SetValue(kRegUser, "JackSense2", "NumSpkrSetups", 4, 7, 4), 0);
  // The clamp to four also holds when loading from the user tree alone.
  EXPECT_SUCCEEDED(app->LoadSettingsFromRegistry(kRegUser));
  EXPECT_EQ(app->get_NumSpkrSetups(&count), S_OK);
  EXPECT_EQ(count, 4) << "more than four setups load as four";
}

TEST_F(ApplicationTest, DockSupportAcceptsOnlyNoneAndBios) {
  auto app = MakeApp();
  struct Case {
    int32_t put;
    Status status;
    int32_t after;
  } cases[] = {{1, S_OK, 1}, {2, E_INVALIDARG, 1}, {-1, E_INVALIDARG, 1}, {0, S_OK, 0}, {7, E_INVALIDARG, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(app->put_DockSupport(static_cast<DockType>(c.put)), c.status) << c.put;
    DockType support{}, type{};
    EXPECT_EQ(app->get_DockSupport(&support), S_OK);
    EXPECT_EQ(app->get_DockType(&type), S_OK);
    EXPECT_EQ(support, c.after);
    EXPECT_EQ(type, c.after);
  }
}

TEST_F(ApplicationTest, BooleanPropertiesStoreNonZeroAsOne) {
  auto app = MakeApp();
  struct Case {
    int32_t put;
    int32_t readBack;
  } cases[] = {{5, 1}, {0, 0}, {-3, 1}, {1, 1}};
  for (const Case& c : cases) {
    int32_t value = -1;
    EXPECT_SUCCEEDED(app->put_DigitalModel(c.put));
    EXPECT_SUCCEEDED(app->get_DigitalModel(&value));
    EXPECT_EQ(value, c.readBack);
    EXPECT_SUCCEEDED(app->put_JacksNotConfigurable(c.put));
    EXPECT_SUCCEEDED(app->get_JacksNotConfigurable(&value));
    EXPECT_EQ(value, c.readBack);
  }
}

TEST_F(ApplicationTest, FlagGettersAnswerSFalseWhileOff) {
  auto app = MakeApp();
  int32_t value = -1;
  // A flag getter answers S_FALSE while its value is 0, and bAutoConfig starts at 1.
  // put_bNotify(0) answers S_FALSE itself, while get_bNotify answers S_OK with 0.
  EXPECT_EQ(app->get_bConfigurationMode(&value), S_FALSE);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(app->get_bAutoConfig(&value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(app->put_bAutoConfig(0), S_OK);
  EXPECT_EQ(app->get_bAutoConfig(&value), S_FALSE);
  EXPECT_EQ(app->put_bNotify(0), S_FALSE);
  EXPECT_EQ(app->get_bNotify(&value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(app->put_bNotify(3), S_OK);
}

class RecordingPolicyMgr final : public PolicyMgr {
 public:
  automation::Status do_Trigger(ePolicyTriggers trigger, int32_t first, int32_t second) override {
    triggers.push_back({trigger, first, second});
    return S_OK;
  }
  // This answers only when answerSwap is 0 or more, by clearing *notHandled; otherwise it leaves
  // *notHandled as the caller set it.
  void TriggerGetExtCenterLfeSwap(int32_t* notHandled, int32_t* result) override {
    if (answerSwap >= 0) {
      *notHandled = 0;
      *result = answerSwap;
    }
  }
  // Every set is recorded, but it is claimed only when handleSet is true.
  void TriggerSetExtCenterLfeSwap(int32_t value, int32_t* notHandled) override {
    setCalls.push_back(value);
    if (handleSet) *notHandled = 0;
  }
  struct Call {
    ePolicyTriggers trigger;
    int32_t first, second;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> triggers;
  std::vector<int32_t> setCalls;
  int32_t answerSwap = -1;
  bool handleSet = false;
};

class RecordingPolicyFactory final : public ChildFactory {
 public:
  automation::Ref<automation::IDispatch> Make(Child which, const ChildSupplies& supplies) override {
    // Every request for the policy manager gets the same recording instance, so the test can
    // inspect what it heard.
    return which == Child::kPolicyMgr ? manager : ChildFactory::Make(which, supplies);
  }
  automation::Ref<RecordingPolicyMgr> manager = automation::MakeRef<RecordingPolicyMgr>();
};

TEST_F(ApplicationTest, ConfigurationModeSavesAndRestoresTheFlagsAndTellsThePolicies) {
  auto factory = std::make_shared<RecordingPolicyFactory>();
  auto app = MakeApp(factory);
  ASSERT_EQ(app->Init(), S_OK);
  auto& triggers = factory->manager->triggers;
  triggers.clear();
  EXPECT_SUCCEEDED(app->put_bAutoConfig(1));
  EXPECT_SUCCEEDED(app->put_bNotify(5));

  // Entering configuration mode turns AutoConfig and Notify off, and leaving it restores 1 and 5.
  // Putting 1 twice still gives just one trigger per change.
  EXPECT_EQ(app->put_bConfigurationMode(1), S_OK);
  EXPECT_EQ(app->put_bConfigurationMode(1), S_OK);  // the same value again changes nothing
  int32_t autoConfig = -1, notify = -1, mode = -1;
  EXPECT_EQ(app->get_bConfigurationMode(&mode), S_OK);
  EXPECT_EQ(app->get_bAutoConfig(&autoConfig), S_FALSE);
  EXPECT_SUCCEEDED(app->get_bNotify(&notify));
  EXPECT_EQ(autoConfig, 0);
  EXPECT_EQ(notify, 0);

  EXPECT_EQ(app->put_bConfigurationMode(0), S_OK);
  EXPECT_SUCCEEDED(app->get_bAutoConfig(&autoConfig));
  EXPECT_SUCCEEDED(app->get_bNotify(&notify));
  EXPECT_EQ(autoConfig, 1);
  EXPECT_EQ(notify, 5);
  using Call = RecordingPolicyMgr::Call;
  EXPECT_EQ(triggers, (std::vector<Call>{{kPolicyTriggerConfigurationMode, 1, 0},
                                         {kPolicyTriggerConfigurationMode, 0, 0}}));
}

TEST_F(ApplicationTest, CenterLfeSwapAsksThePoliciesFirstThenTheCodecs) {
  auto factory = std::make_shared<RecordingPolicyFactory>();
  auto app = MakeApp(factory);
  ASSERT_EQ(app->Init(), S_OK);
  auto& manager = *factory->manager;
  int32_t value = -1;

  // No policy claims the set here, and answerSwap is -1, so the get reads the codecs' value.
  EXPECT_EQ(app->put_bExternalCenterLfeSwap(1), S_OK);  // unhandled: every codec swaps
  EXPECT_EQ(app->get_bExternalCenterLfeSwap(&value), S_OK);
  EXPECT_EQ(value, 1);

  manager.handleSet = true;
  EXPECT_EQ(app->put_bExternalCenterLfeSwap(0), S_OK);  // a policy took it: codecs untouched
  EXPECT_EQ(app->get_bExternalCenterLfeSwap(&value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(manager.setCalls.back(), 0);

  // Once a policy answers, its 0 is returned even though the codecs still hold 1.
  manager.answerSwap = 0;
  EXPECT_EQ(app->get_bExternalCenterLfeSwap(&value), S_OK);
  EXPECT_EQ(value, 0) << "a policy's answer wins over the codec";
}

TEST_F(ApplicationTest, SpeakerConfigMapsEveryCodeAndRefusesTwoPointOne) {
  auto app = MakeApp();
  const eSpkrConfigs accepted[] = {kSpkrCfgNone, kSpkrCfgMono, kSpkrCfgHeadphones, kSpkrCfgStereoNarrow,
                                   kSpkrCfgStereoWide, kSpkrCfgQuad, kSpkrCfgSurround, kSpkrCfg5Point1};
  for (eSpkrConfigs config : accepted) {
    int32_t value = -2;
    EXPECT_EQ(app->put_SpeakerConfig(config), S_OK) << config;
    EXPECT_EQ(app->get_SpeakerConfig(&value), S_OK);
    EXPECT_EQ(value, config);
  }
  EXPECT_SUCCEEDED(app->put_SpeakerConfig(kSpkrCfgStereoNarrow));
  // Stereo narrow must give 4 in the low 16 bits and 10 in the high 16 bits.
  EXPECT_EQ(app->platformSpeakerConfig(), 4u | (10u << 16));
  for (int32_t refused : {int32_t{kSpkrCfg2Point1}, int32_t{kSpkrCfgUnknown}, 9}) {
    EXPECT_EQ(app->put_SpeakerConfig(refused), E_INVALIDARG) << refused;
  }
  int32_t value = -2;
  EXPECT_SUCCEEDED(app->get_SpeakerConfig(&value));
  EXPECT_EQ(value, kSpkrCfgStereoNarrow) << "a refused value changes nothing";

  app.reset();
  auto again = MakeApp();
  EXPECT_SUCCEEDED(again->get_SpeakerConfig(&value));
  EXPECT_EQ(value, kSpkrCfgStereoNarrow) << "the setting outlives the server process";
}

TEST_F(ApplicationTest, SendAlertEventOnlyValidatesItsType) {
  auto app = InitApp();
  struct Case {
    int32_t type;
    Status status;
    const char* description;
  } cases[] = {{0, S_OK, ""}, {1, S_OK, ""}, {3, S_OK, ""}, {4, DISP_E_EXCEPTION, "Invalid alert type"},
               {-1, DISP_E_EXCEPTION, "Invalid alert type"}};
  for (const Case& c : cases) {
    // Clearing first means TakeErrorInfo shows only this call's description, which is empty on
    // success.
    automation::ClearErrorInfo();
    EXPECT_EQ(app->SendAlertEvent(static_cast<eAlertType>(c.type), 0, 1), c.status) << c.type;
    EXPECT_EQ(automation::TakeErrorInfo(), c.description);
  }
  EXPECT_TRUE(sink_->events.empty()) << "no SignalAlert reaches a client";
}

TEST_F(ApplicationTest, NullResultPointersAreRefused) {
  auto app = MakeApp();
  automation::ClearErrorInfo();
  // Only the first refusal checks the error text; the rest check the status alone.
  EXPECT_EQ(app->get_Version(nullptr), E_POINTER);
  EXPECT_EQ(automation::TakeErrorInfo(), "Null pointer");
  EXPECT_EQ(app->get_PollingPeriod(nullptr), E_POINTER);
  EXPECT_EQ(app->get_Codecs(nullptr), E_POINTER);
  EXPECT_EQ(app->get_SpkrSetupIDs(0, nullptr), E_POINTER);
  EXPECT_EQ(app->get_DockPresent(nullptr), E_POINTER);
}

TEST_F(ApplicationTest, TraceFlagsKeepSixteenBitsAndDriveTheFilter) {
  auto app = MakeApp();
  traceEnables flags{};
  EXPECT_EQ(app->get_TraceFlags(&flags), S_OK);
  // The default flags are kTraceATL + kTraceApps. A put keeps only the low 16 bits, so 0x12345
  // becomes 0x2345, and the trace filter takes the same value.
  EXPECT_EQ(flags, kTraceATL + kTraceApps);
  EXPECT_SUCCEEDED(app->put_TraceFlags(static_cast<traceEnables>(0x12345)));
  EXPECT_SUCCEEDED(app->get_TraceFlags(&flags));
  EXPECT_EQ(flags, 0x2345);
  EXPECT_EQ(app->traceFilter().flags(), 0x2345);
}

}  // namespace
}  // namespace vexosrv::testing
