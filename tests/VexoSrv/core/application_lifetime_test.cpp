// Final release, saving and restoring settings.
#include <gtest/gtest.h>

#include "automation/status.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::S_OK;

// Releasing the last reference stops the timer with a period of 0 and clears the context's
// Application pointer. It also writes the current settings to the user tree.
TEST_F(ApplicationTest, FinalReleaseStopsTheTimerSavesAndDetachesItsContext) {
  UseBoard({});
  auto app = MakeApp();
  const std::shared_ptr<EngineContext> context = app->context();
  EXPECT_EQ(context->application(), app.get());
  ASSERT_EQ(app->Init(), S_OK);
  EXPECT_SUCCEEDED(app->put_PollingPeriod(5000));
  // 7 is below the lower bound, so it is saved as 20, as the cases below expect.
  EXPECT_SUCCEEDED(app->put_PollingPeriodDuringSense(7));
  EXPECT_SUCCEEDED(app->put_JackSenseMode(9));
  EXPECT_SUCCEEDED(app->put_DigitalModel(0));
  EXPECT_SUCCEEDED(app->put_DockSupport(dockBios));
  EXPECT_SUCCEEDED(app->put_AlternateDeviceEnable(static_cast<JackSenseBitmaps>(12)));
  EXPECT_SUCCEEDED(app->put_bExternalCenterLfeSwap(1));
  // Clearing here leaves only what the release itself does to the timer.
  timer_.periods.clear();
  app.reset();

  EXPECT_EQ(timer_.periods, std::vector<int32_t>{0});
  EXPECT_EQ(context->application(), nullptr) << "objects a client still holds find no Application";
  // NumSpkrSetups 2 and SpkrSetup1 and 2 (4 and 7) come from the default board. SpkrSetup3 was
  // never counted, so it reads -999, absent.
  struct Case {
    const char* name;
    int32_t value;
  } cases[] = {
      {"PollingPeriod", 5000}, {"PollingPeriodDuringSense", 20}, {"Mode", 9}, {"DisableAnalogMixer", 0},
      {"DockSupport", 1},      {"AlternateDeviceEnable", 12},    {"NumSpkrSetups", 2}, {"SpkrSetup1", 4},
      {"SpkrSetup2", 7},       {"ExternalCenterLfeSwap", 1},     {"SpkrSetup3", -999},
  };
  for (const Case& c : cases) EXPECT_EQ(UserValue(c.name), c.value) << c.name;

  // A new Application on the same store loads the saved 5000.
  auto next = MakeApp();
  ASSERT_EQ(next->Init(), S_OK);
  int32_t value = 0;
  EXPECT_SUCCEEDED(next->get_PollingPeriod(&value));
  EXPECT_EQ(value, 5000) << "the next server starts from the saved settings";
}

TEST_F(ApplicationTest, NothingIsSavedWithoutADriver) {
  // The board is the default one with the driver switched off.
  UseBoard({"default", false, true});
  auto app = MakeApp();
  ASSERT_EQ(app->Init(), S_OK);
  EXPECT_SUCCEEDED(app->put_PollingPeriod(4000));
  app.reset();
  EXPECT_EQ(UserValue("PollingPeriod"), -999);
}

// A child that cannot be made stops Init before the settings are loaded; saving
// the defaults then would overwrite the user's own values.
class NoJackSenseMgr final : public ChildFactory {
 public:
  // This factory refuses only the jack sense manager and leaves every other child to the normal
  // factory.
  automation::Ref<automation::IDispatch> Make(Child which, const ChildSupplies& supplies) override {
    return which == Child::kJackSenseMgr ? nullptr : ChildFactory::Make(which, supplies);
  }
};

TEST_F(ApplicationTest, ReleaseAfterFailedInitKeepsTheUsersSettings) {
  UseBoard({});
  // 777 stands for the user's own value, which a release after the failed Init must not overwrite.
  ASSERT_EQ(store_->SetValue(kRegUser, "JackSense2", "PollingPeriod", 4, 777, 4), 0);
  auto app = MakeApp(std::make_shared<NoJackSenseMgr>());
  EXPECT_NE(app->Init(), S_OK);
  app.reset();
  EXPECT_EQ(UserValue("PollingPeriod"), 777);
}

TEST_F(ApplicationTest, RestoreDefaultsDropsTheUserTreeAndReloadsTheMachineValues) {
  UseBoard({});
  auto app = InitApp();
  ASSERT_EQ(store_->SetValue(kRegUser, "JackSense2", "Mode", 4, 5, 4), 0);
  ASSERT_EQ(store_->SetValue(kRegUser, "JackSense2\\Jack1", "PinConfiguration", 4, 3, 4), 0);
  // Loading user-then-machine picks up the user's Mode 5 before the defaults are restored.
  EXPECT_SUCCEEDED(app->LoadSettingsFromRegistry(kRegUserThenHKLM));
  EXPECT_SUCCEEDED(app->put_PollingPeriod(1000));
  EXPECT_SUCCEEDED(app->put_DigitalModel(0));
  int32_t value = 0;
  EXPECT_SUCCEEDED(app->get_JackSenseMode(&value));
  ASSERT_EQ(value, 5);

  // RestoreDefaults removes the user tree's values, including those under the jack keys, and
  // reloads the machine values. Mode, PollingPeriod and DigitalModel come back as 1, 333 and 1.
  EXPECT_EQ(app->RestoreDefaults(), S_OK);
  struct Case {
    automation::Status (Application::*get)(int32_t*);
    int32_t expected;
  } cases[] = {{&Application::get_JackSenseMode, 1},
               {&Application::get_PollingPeriod, 333},
               {&Application::get_DigitalModel, 1}};
  for (const Case& c : cases) {
    EXPECT_SUCCEEDED(((*app).*c.get)(&value));
    EXPECT_EQ(value, c.expected);
  }
  EXPECT_EQ(UserValue("Mode"), -999);
  EXPECT_EQ(UserValue("JackColor", "JackSense2\\Jack1"), -999) << "everything below is gone too";
  // The reload puts the machine's configuration back on the pin, which records it as the user's.
  EXPECT_EQ(UserValue("PinConfiguration", "JackSense2\\Jack1"), jsSpkr);
}

TEST_F(ApplicationTest, SettingsAccessorsReportMissingValuesAndWriteTypes) {
  UseBoard({});
  auto app = MakeApp();
  bool missing = false;
  // Before Init there is no settings store: a read gives -1 with missing set, and a write gives
  // -1.
  EXPECT_EQ(app->ReadSetting(kRegUser, "JackSense2", "Mode", &missing), -1);
  EXPECT_TRUE(missing) << "no settings store before Init";
  EXPECT_EQ(app->WriteSetting(kRegUser, "JackSense2", "Mode", 3), -1);
  ASSERT_EQ(app->Init(), S_OK);

  EXPECT_EQ(app->WriteSetting(kRegUser, "T", "Number", 0x01020304), 0);
  // A final argument of 1 writes a one-byte bytes value holding only the low byte 0x04, while the
  // plain call writes a number.
  EXPECT_EQ(app->WriteSetting(kRegUser, "T", "Byte", 0x01020304, 1), 0);
  EXPECT_EQ(app->ReadSetting(kRegUser, "T", "Number", &missing), 0x01020304);
  EXPECT_FALSE(missing);
  // The relative key "T" sits under the tree's fixed prefix, so the value is read back here by its
  // full path.
  const auto number = store_->userTree().ReadValue("Software\\Brivanor\\T", "Number", false);
  const auto byte = store_->userTree().ReadValue("Software\\Brivanor\\T", "Byte", false);
  ASSERT_TRUE(number && byte);
  EXPECT_EQ(number->type, settings::kTypeNumber);
  EXPECT_EQ(byte->type, settings::kTypeBytes);
  EXPECT_EQ(byte->data, std::vector<uint8_t>{0x04});
  EXPECT_EQ(app->ReadSetting(kRegUser, "T", "Absent", &missing), -1);
  EXPECT_TRUE(missing);
  ASSERT_EQ(app->WriteSetting(kRegUser, "T", "MinusOne", -1), 0);
  // Only the missing flag tells a stored -1 apart from an absent value.
  EXPECT_EQ(app->ReadSetting(kRegUser, "T", "MinusOne", &missing), -1);
  EXPECT_FALSE(missing) << "a stored -1 is a value";
}

}  // namespace
}  // namespace vexosrv::testing
