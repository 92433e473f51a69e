// Init: its children, the codecs it finds, the settings it loads, its errors.
#include <gtest/gtest.h>

#include "VexoSrv/controls/preset_mgr.h"
#include "VexoSrv/core/brv_registry.h"
#include "VexoSrv/hardware/codec.h"
#include "VexoSrv/hardware/codecs.h"
#include "VexoSrv/sensing/jacks.h"
#include "automation/error_info.h"
#include "automation/status.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::DISP_E_EXCEPTION;
using automation::Ref;
using automation::S_OK;

TEST_F(ApplicationTest, InitLoadsTheBoardsSettingsAndReportsTheBuildNumber) {
  UseBoard({});
  auto app = MakeApp();
  int32_t value = -1;
  // Before Init, get_Version succeeds but reports 0; after Init it reports a nonzero build number.
  EXPECT_SUCCEEDED(app->get_Version(&value));
  EXPECT_EQ(value, 0);
  ASSERT_EQ(app->Init(), S_OK);
  EXPECT_SUCCEEDED(app->get_Version(&value));
  EXPECT_NE(value, 0);

  struct Case {
    const char* what;
    // A pointer to member lets one loop call each getter. The expected values are those loaded
    // from the default board's settings.
    automation::Status (Application::*get)(int32_t*);
    int32_t expected;
  } cases[] = {
      {"RegistryVersionNum", &Application::get_RegistryVersionNum, 2},
      {"JackSenseMode", &Application::get_JackSenseMode, 1},
      {"NumSpkrSetups", &Application::get_NumSpkrSetups, 2},
      {"PollingPeriod", &Application::get_PollingPeriod, 333},
      {"PollingPeriodDuringSense", &Application::get_PollingPeriodDuringSense, 50},
      {"DigitalModel", &Application::get_DigitalModel, 1},
      {"DriverVersion", &Application::get_DriverVersion, 4012},
  };
  for (const Case& c : cases) {
    value = -1;
    EXPECT_EQ(((*app).*c.get)(&value), S_OK) << c.what;
    EXPECT_EQ(value, c.expected) << c.what;
  }
  // PollingPeriod 333 from the settings is also the period the timer was last started with.
  EXPECT_EQ(timer_.last(), 333) << "the loaded polling period restarts the timer";
  EXPECT_EQ(app->jacks()->size(), 6u) << "one jack per installed PinIndex";
  EXPECT_EQ(app->codecs()->size(), 1u);
  EXPECT_TRUE(store_->HasDriverTree());
  EXPECT_TRUE(store_->OpenKey("Settings\\EQ", kRegDriver, true).has_value()) << "Init makes the EQ key";
  ASSERT_NE(app->presetMgr(), nullptr);
  EXPECT_EQ(app->presetMgr()->key(), "Presets\\Application");
}

TEST_F(ApplicationTest, SecondInitReturnsAtOnce) {
  UseBoard({});
  auto app = MakeApp();
  // The second Init keeps the same Codecs child and sends no driver request at all.
  ASSERT_EQ(app->Init(), S_OK);
  Codecs* codecs = app->codecs();
  const size_t requests = recorder_->sent.size();
  EXPECT_EQ(app->Init(), S_OK);
  EXPECT_EQ(app->codecs(), codecs) << "no child made anew";
  EXPECT_EQ(recorder_->sent.size(), requests) << "no driver request";
}

TEST_F(ApplicationTest, CodecCountFollowsTheDriverAndDockSupport) {
  struct Case {
    const char* board;
    bool driver;
    bool docked;
    int32_t userDockSupport;  // -1: leave the machine tree's value
    size_t codecs;
    bool secondDisconnected;
    bool dockPresent;
  } cases[] = {
      {"default", false, false, -1, 1, false, false},
      {"default", true, false, -1, 1, false, false},
      {"docking", false, false, -1, 2, true, false},  // the machine tree says DockSupport 1
      {"docking", true, false, -1, 2, true, false},
      {"docking", true, true, -1, 2, false, true},
  };
  // Each case builds a fresh sandbox, store, board, simulated device and recorder before MakeApp,
  // so no state carries over from an earlier case.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + (c.driver ? " driver" : " no driver") + (c.docked ? " docked" : ""));
    settings::testing::SettingsSandbox sandbox;
    store_ = sandbox.MakeStore(false);
    options_ = {c.board, c.driver, true};
    board_ = kdrv22a_sim::LoadBoardFile(BoardPath(c.board));
    simulated_ = std::make_shared<kdrv22a_sim::SimulatedDevice>(board_, 1);
    recorder_ = std::make_shared<RecordingDevice>(simulated_);
    ASSERT_EQ(kdrv22a_sim::WriteInstallation(board_, sandbox.machineDb(), ""), "");
    simulated_->SetDocked(c.docked);
    auto app = MakeApp();
    ASSERT_EQ(app->Init(), S_OK);
    int32_t count = 0;
    Ref<ICodecs> codecs;
    EXPECT_SUCCEEDED(app->get_Codecs(&codecs));
    EXPECT_SUCCEEDED(codecs->get_Count(&count));
    EXPECT_EQ(count, static_cast<int32_t>(c.codecs));
    // With two codecs, the second has CodecIndex 1 and reads as disconnected unless the machine is
    // docked. The docking board gets it whether or not the driver runs.
    if (c.codecs > 1) {
      Ref<ICodec> second;
      ASSERT_EQ(codecs->Item(1, &second), S_OK);
      Disconnects disc{};
      EXPECT_SUCCEEDED(second->get_Disconnected(&disc));
      EXPECT_EQ(disc != discNormal, c.secondDisconnected);
      int16_t index = -1;
      EXPECT_SUCCEEDED(second->get_CodecIndex(&index));
      EXPECT_EQ(index, 1);
    }
    EXPECT_EQ(app->dockPresent(), c.dockPresent);
  }
}

// Fails the one child named by `failAt`: a child by its place in creation order,
// or the first codec (kFirstCodec).
class FailingFactory final : public ChildFactory {
 public:
  // One past the last Child value, so it never equals a Child passed to Make and instead makes
  // MakeCodec fail.
  static constexpr int kFirstCodec = static_cast<int>(kChildCount);

  explicit FailingFactory(int failAt) : failAt_(failAt) {}
  // Returns nullptr for the chosen child only; every other child comes from the base factory.
  Ref<automation::IDispatch> Make(Child which, const ChildSupplies& supplies) override {
    return static_cast<int>(which) == failAt_ ? nullptr : ChildFactory::Make(which, supplies);
  }
  Ref<Codec> MakeCodec(std::shared_ptr<HardwareContext> context) override {
    return failAt_ == kFirstCodec ? nullptr : ChildFactory::MakeCodec(std::move(context));
  }
  // -1 matches no Child and is not kFirstCodec, so after this every creation succeeds.
  void Heal() { failAt_ = -1; }

 private:
  int failAt_;
};

TEST_F(ApplicationTest, EachFailingChildEndsInitWithItsOwnText) {
  UseBoard({});
  const char* texts[] = {
      "Error creating Codecs collection",      "Error creating EQ object",
      "Error creating bass manager object",    "Error creating input monitor object",
      "Error creating Osc object",             "Error creating WaveIn object",
      "Error creating WaveOut object",         "Error creating ConnectionPoint object",
      "Error creating SPDIF object",           "Error creating BrvRegistry object",
      "Error creating MSMixer object",         "Error creating EventLog object",
      "Error creating new Jacks collection",   "Error creating new DeviceConfig object",
      "Error creating new PolicyMgr object",   "Error creating new JSOsc object",
      "Error creating new JackSenseMgr object",
  };
  // step walks the 17 children in creation order, and texts[step] is the error info Init leaves
  // when that child fails.
  for (int step = 0; step < 17; ++step) {
    auto factory = std::make_shared<FailingFactory>(step);
    auto app = MakeApp(factory);
    automation::ClearErrorInfo();
    // Init fails with DISP_E_EXCEPTION and the version stays 0. Codecs, made first, survives any
    // later failure.
    EXPECT_EQ(app->Init(), DISP_E_EXCEPTION) << step;
    EXPECT_EQ(automation::TakeErrorInfo(), texts[step]);
    int32_t version = -1;
    EXPECT_SUCCEEDED(app->get_Version(&version));
    EXPECT_EQ(version, 0) << "not initialised";
    EXPECT_EQ(app->codecs() != nullptr, step > 0) << "children made before the failure stay";

    factory->Heal();
    // After Heal the same object initialises fully, so a failed Init leaves nothing that blocks a
    // retry.
    EXPECT_EQ(app->Init(), S_OK) << "a later Init runs from the start";
    EXPECT_SUCCEEDED(app->get_Version(&version));
    EXPECT_NE(version, 0);
  }
}

TEST_F(ApplicationTest, MissingPresetManagerOrFirstCodecDoesNotFailInit) {
  UseBoard({});
  // Unlike the 17 children above, a missing preset manager or first codec still lets Init succeed.
  // presetMgr() is then null, or the codec collection is left empty.
  for (int step : {static_cast<int>(Child::kPresetMgr), FailingFactory::kFirstCodec}) {
    auto app = MakeApp(std::make_shared<FailingFactory>(step));
    automation::ClearErrorInfo();
    EXPECT_EQ(app->Init(), S_OK) << step;
    if (step == static_cast<int>(Child::kPresetMgr)) {
      EXPECT_EQ(app->presetMgr(), nullptr);
    } else {
      EXPECT_EQ(app->codecs()->size(), 0u) << "without codec 0 no codec is made";
    }
  }
}

}  // namespace
}  // namespace vexosrv::testing
