// Every registered class can be created and answers to its own interface.
#include "VexoSrv/core/class_factory.h"

#include <gtest/gtest.h>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/core/application.h"
#include "automation/module.h"
#include "automation/status.h"
#include "tests/settings/settings_sandbox.h"

namespace vexosrv {
namespace {

using automation::IDispatch;
using automation::Ref;

class ClassFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No device directory: an Application made here finds no driver.
    SetApplicationEnvironmentProvider([] {
      ApplicationEnvironment env;
      env.driver = std::make_unique<driver::CInterfaceBrivanorDriver>(driver::CInterfaceBrivanorDriver::DeviceDirectory{});
      env.findDriverKey = [] { return driver::DriverSoftwareKey{}; };
      return env;
    });
  }
  void TearDown() override { SetApplicationEnvironmentProvider(nullptr); }
  settings::testing::SettingsSandbox sandbox_;
};

TEST_F(ClassFactoryTest, EveryRegisteredClassIsCreatableByNameAndProgid) {
  ASSERT_EQ(AllClasses().size(), 44u);
  for (const automation::ClassInfo& info : AllClasses()) {
    for (std::string_view name : {info.name, info.progid, info.versionedProgid}) {
      Ref<IDispatch> object;
      ASSERT_EQ(CreateObject(name, &object), automation::S_OK) << name;
      ASSERT_TRUE(object) << name;
      EXPECT_EQ(object->InterfaceName(), info.interfaceName) << name;
    }
  }
  EXPECT_EQ(Application::Current(), nullptr) << "the Application went with its last reference";
}

TEST_F(ClassFactoryTest, ApplicationIsSharedWhileItLives) {
  Ref<IDispatch> first, second, other1, other2;
  ASSERT_EQ(CreateObject("VexoSrv.Application", &first), automation::S_OK);
  ASSERT_EQ(CreateObject("Application", &second), automation::S_OK);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(static_cast<IDispatch*>(Application::Current()), first.get());

  auto app = automation::RefCast<IApplication>(first);
  ASSERT_TRUE(app);
  ASSERT_EQ(app->put_PollingPeriod(1234), automation::S_OK);
  int32_t period = 0;
  automation::RefCast<IApplication>(second)->get_PollingPeriod(&period);
  EXPECT_EQ(period, 1234) << "set by one client, read by the other";

  ASSERT_EQ(CreateObject("VexoSrv.Jack", &other1), automation::S_OK);
  ASSERT_EQ(CreateObject("VexoSrv.Jack", &other2), automation::S_OK);
  EXPECT_NE(other1.get(), other2.get());

  app.reset();
  first.reset();
  second.reset();
  EXPECT_EQ(Application::Current(), nullptr);
  Ref<IDispatch> fresh;
  ASSERT_EQ(CreateObject("VexoSrv.Application", &fresh), automation::S_OK);
  period = 0;
  automation::RefCast<IApplication>(fresh)->get_PollingPeriod(&period);
  EXPECT_EQ(period, Application::kDefaultPollingPeriod) << "a later client gets a new Application";
}

TEST_F(ClassFactoryTest, UnknownNamesAreNotRegistered) {
  for (std::string_view name : {"", "VexoSrv.Nothing", "Application.2", "IApplication"}) {
    Ref<IDispatch> object;
    EXPECT_EQ(CreateObject(name, &object), automation::REGDB_E_CLASSNOTREG) << name;
    EXPECT_FALSE(object);
  }
  EXPECT_EQ(CreateObject("Jack", nullptr), automation::E_POINTER);
}

TEST_F(ClassFactoryTest, LiveObjectsHoldTheModuleLock) {
  const int32_t before = automation::Module::LockCount();
  {
    Ref<IDispatch> app, cp;
    CreateObject("Application", &app);
    CreateObject("VexoSrvCP", &cp);
    EXPECT_EQ(automation::Module::LockCount(), before + 2);
  }
  EXPECT_EQ(automation::Module::LockCount(), before);
}

}  // namespace
}  // namespace vexosrv
