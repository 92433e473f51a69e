// The policies with the engine on the bus and the simulator process behind it:
// headphones plugged with the simulator's control command mute the board's
// speaker jacks and release them when pulled out; what an outside client can do
// with the manager and the policy classes stays inside the engine's own state.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "automation/client/remote_object.h"
#include "tests/integration/client/client_fixture.h"

namespace vexosrv::client_test {
namespace {

using automation::E_INVALIDARG;
using automation::Ref;
using automation::S_OK;

constexpr int32_t kHeadphoneJack = 4;   // front green
constexpr int32_t kSpeakerJacks[] = {0, 1, 3};  // the board's headphone policy acts on these
constexpr int32_t kPollingMs = 200;

class PoliciesOverBusTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    sandbox_->InstallBoard();
    sandbox_->StartSimulator();
  }

  static int32_t MuteFlags(Client& client, int32_t jack) {
    proxy::Pin pin;
    EXPECT_EQ(client.JackAt(jack).get_Pin(&pin), S_OK);
    eMuteFlags flags = muteNone;
    EXPECT_EQ(pin.get_MuteFlags(&flags), S_OK);
    return flags;
  }
  // Polls until `holds`, at most `ms`.
  static bool Eventually(const std::function<bool()>& holds, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
      if (holds()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return holds();
  }
  static bool AllSpeakerJacks(Client& client, bool muted) {
    for (int32_t jack : kSpeakerJacks) {
      if (((MuteFlags(client, jack) & muteHeadphones) != 0) != muted) return false;
    }
    return true;
  }
  static proxy::Policy Create(Client& client, const std::string& progid) {
    const automation::client::Reply reply = client.connection->CreateInstance(progid);
    Ref<automation::IDispatch> object;
    EXPECT_TRUE(reply.ok()) << reply.description;
    if (reply.values.empty() || automation::Failed(reply.values[0].to(&object))) return {};
    return proxy::Policy(Ref<automation::client::RemoteObject>(
        dynamic_cast<automation::client::RemoteObject*>(object.get())));
  }
};

TEST_F(PoliciesOverBusTest, HeadphonesMuteTheSpeakerJacksWithinTheScheduleAndReleaseThemWhenPulledOut) {
  auto client = Attach();
  ASSERT_EQ(client->application.put_PollingPeriod(kPollingMs), S_OK);
  ASSERT_TRUE(AllSpeakerJacks(*client, false));
  // The board configures its empty jacks as "nothing"; the headphone jack is asked
  // to configure itself for whatever it senses, as the jack demo does.
  proxy::Jack jack = client->JackAt(kHeadphoneJack);
  ASSERT_EQ(jack.put_AutoConfigure(jsbmAll), S_OK);
  ASSERT_EQ(jack.put_Notify(jsbmAll), S_OK);

  ASSERT_EQ(sandbox_->SimCtl({"plug", std::to_string(kHeadphoneJack), "headphone"}).exitCode, 0);
  // Headphones are named at the second tick of their run, and muted with it; the
  // rest leaves room for the tick's phase and a slow machine.
  EXPECT_TRUE(Eventually([&] { return AllSpeakerJacks(*client, true); }, 2 * kPollingMs + 3000));
  EXPECT_EQ(MuteFlags(*client, kHeadphoneJack) & muteHeadphones, 0) << "the headphone jack itself is left alone";

  ASSERT_EQ(sandbox_->SimCtl({"unplug", std::to_string(kHeadphoneJack)}).exitCode, 0);
  EXPECT_TRUE(Eventually([&] { return AllSpeakerJacks(*client, false); }, 2 * kPollingMs + 3000));
}

TEST_F(PoliciesOverBusTest, AnOutsideClientAddsNoUnknownClassAndItsTriggersReachNoLocationOfItsOwn) {
  auto client = Attach();
  proxy::PolicyMgr manager;
  ASSERT_EQ(client->application.get_PolicyMgr(&manager), S_OK);
  proxy::Policies list;
  ASSERT_EQ(manager.get_Policies(&list), S_OK);
  int32_t before = -1;
  ASSERT_EQ(list.get_Count(&before), S_OK);

  int16_t index = 5;
  EXPECT_EQ(manager.AddPolicy(static_cast<ePolicy>(99), kJackBMAllJacks, kJackBMAllJacks, &index), S_OK);
  int32_t after = -1;
  ASSERT_EQ(list.get_Count(&after), S_OK);
  EXPECT_EQ(after, before);

  // Any numbers, the two centre/LFE triggers among them: the engine answers and lives on.
  for (int32_t trigger : {0, 1, 2, 3, 4, 5, 6, 7, -1, 1000}) {
    for (int32_t value : {0, -1, 0x7fffffff, INT32_MIN, 0x1000}) {
      EXPECT_EQ(manager.Trigger(static_cast<ePolicyTriggers>(trigger), value, value), S_OK) << trigger << " " << value;
    }
  }
  int32_t swap = -1;
  EXPECT_EQ(client->application.get_bExternalCenterLfeSwap(&swap), S_OK);

  struct Case {
    const char* progid;
    ePolicy id;
  } cases[] = {{"VexoSrv.PolicyHPMuteSpkrs", kPolicyHPMuteSpkrs},
               {"VexoSrv.PolicyMicInsertSelect.1", kPolicyMicInsertSelect},
               {"VexoSrv.PolicyDefaultBassMgmt", kPolicyDefaultBassMgmt},
               {"VexoSrv.PolicyConfigurator", kPolicyConfigurator},
               {"VexoSrv.PolicyMRPC", kPolicyMRPC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progid);
    proxy::Policy policy = Create(*client, c.progid);
    ASSERT_TRUE(policy);
    ePolicy id = kPolicyHPMuteSpkrs;
    EXPECT_EQ(policy.get_PolicyID(&id), S_OK);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(policy.Trigger(static_cast<ePolicyTriggers>(9), 0, 0), E_INVALIDARG);
    EXPECT_EQ(policy.Trigger(kPolicyTriggerGetExtCenterLfeSwap, 0x1000, 0x2000), S_OK);
  }
}

}  // namespace
}  // namespace vexosrv::client_test
