// Every registered class can be created, by any of its names in any letter case,
// and answers to its own interface; the Application is shared while it lives.
#include "VexoSrv/core/class_factory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "VexoSrv/VexoSrv_dispatch.h"
#include "VexoSrv/core/application.h"
#include "VexoSrv/hardware/codec.h"
#include "automation/module.h"
#include "automation/status.h"
#include "tests/settings/settings_sandbox.h"
#include "tests/support/status_assertions.h"

namespace vexosrv {
namespace {

using automation::IDispatch;
using automation::Ref;

// Works byte by byte; the cast to unsigned char keeps std::toupper defined for bytes above 127,
// which a plain char could pass as negative.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Same as Upper but with std::tolower, so each name is also tried in its all-lower form.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class ClassFactoryTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the sandbox exists before the factory and is
  // destroyed after it.
  settings::testing::SettingsSandbox sandbox_;
  // No device directory: an Application made here finds no driver.
  ClassFactory factory_{[] {
    // The factory is given this function for its environment: a driver over a default-constructed
    // DeviceDirectory, and a key finder that returns a default DriverSoftwareKey.
    ApplicationEnvironment env;
    env.driver = std::make_unique<driver::CInterfaceBrivanorDriver>(driver::CInterfaceBrivanorDriver::DeviceDirectory{});
    env.findDriverKey = [] { return driver::DriverSoftwareKey{}; };
    return env;
  }};
};

TEST_F(ClassFactoryTest, EveryRegisteredClassIsCreatableByAnyOfItsNamesInAnyCase) {
  // Three names times three spellings gives nine creations per class; a class whose names coincide
  // is simply tried more than once.
  for (const automation::ClassInfo& info : AllClasses()) {
    for (std::string_view name : {info.name, info.progid, info.versionedProgid}) {
      for (const std::string& spelled : {std::string(name), Upper(name), Lower(name)}) {
        // Declared inside the innermost loop, so each object, an Application included, is released
        // before the next creation.
        Ref<IDispatch> object;
        ASSERT_EQ(factory_.CreateObject(spelled, &object), automation::S_OK) << spelled;
        ASSERT_TRUE(object) << spelled;
        EXPECT_EQ(object->InterfaceName(), info.interfaceName) << spelled;
      }
    }
  }
  // This holds only because every Ref was released at the end of its own iteration.
  EXPECT_EQ(factory_.RunningApplication(), nullptr) << "the Application went with its last reference";
}

TEST_F(ClassFactoryTest, ApplicationIsSharedWhileItLives) {
  Ref<IDispatch> first, second, other1, other2;
  ASSERT_EQ(factory_.CreateObject("VexoSrv.Application", &first), automation::S_OK);
  ASSERT_EQ(factory_.CreateObject("Application", &second), automation::S_OK);
  // The versioned and plain names give the same pointer, so the second creation returned the
  // living Application instead of making a new one.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(static_cast<IDispatch*>(factory_.RunningApplication()), first.get());

  // The RefCast result is one more reference, so it too must be reset below before the Application
  // can go.
  auto app = automation::RefCast<IApplication>(first);
  ASSERT_TRUE(app);
  ASSERT_EQ(app->put_PollingPeriod(1234), automation::S_OK);
  int32_t period = 0;
  EXPECT_SUCCEEDED(automation::RefCast<IApplication>(second)->get_PollingPeriod(&period));
  EXPECT_EQ(period, 1234) << "set by one client, read by the other";

  // Jack is not shared: each creation gives a distinct object, even while both are alive.
  ASSERT_EQ(factory_.CreateObject("VexoSrv.Jack", &other1), automation::S_OK);
  ASSERT_EQ(factory_.CreateObject("VexoSrv.Jack", &other2), automation::S_OK);
  EXPECT_NE(other1.get(), other2.get());

  app.reset();
  first.reset();
  second.reset();
  // All three references to the Application (app, first and second) are now gone, so none is
  // running.
  EXPECT_EQ(factory_.RunningApplication(), nullptr);
  Ref<IDispatch> fresh;
  ASSERT_EQ(factory_.CreateObject("VexoSrv.Application", &fresh), automation::S_OK);
  period = 0;
  EXPECT_SUCCEEDED(automation::RefCast<IApplication>(fresh)->get_PollingPeriod(&period));
  // Reading the default period rather than 1234 shows that this is a new instance, not the old
  // one.
  EXPECT_EQ(period, Application::kDefaultPollingPeriod) << "a later client gets a new Application";
}

TEST_F(ClassFactoryTest, AModelObjectWorksOnTheRunningApplicationAndOutlivesIt) {
  Ref<IDispatch> app;
  ASSERT_EQ(factory_.CreateObject("Application", &app), automation::S_OK);
  Ref<IDispatch> object;
  ASSERT_EQ(factory_.CreateObject("VexoSrv.Codec", &object), automation::S_OK);
  // dynamic_cast reaches the concrete Codec, which is needed for context() because IDispatch does
  // not expose it.
  auto* codec = dynamic_cast<Codec*>(object.get());
  ASSERT_NE(codec, nullptr);
  EXPECT_EQ(codec->context()->HasOwner(), true) << "made while an Application runs";

  // Only the Application reference is dropped; object still holds the Codec.
  app.reset();
  EXPECT_EQ(codec->context()->HasOwner(), false) << "its Application has gone";
  // Without an owner, loading settings fails with E_UNEXPECTED, while the register read below
  // still succeeds and reads 0.
  EXPECT_EQ(codec->LoadSettingsFromRegistry(), automation::E_UNEXPECTED);
  int16_t value = -1;
  EXPECT_EQ(codec->get_Register(0x7C, 0, 15, &value), automation::S_OK);
  EXPECT_EQ(value, 0) << "like a codec without a driver";
}

TEST_F(ClassFactoryTest, UnknownNamesAreNotRegistered) {
  // The list covers an empty name, an unknown class, a number appended to a plain name, an
  // interface name and a near miss with a version; each must leave the out pointer empty.
  for (std::string_view name : {"", "VexoSrv.Nothing", "Application.2", "IApplication", "VexoSrv.Jacks.2"}) {
    Ref<IDispatch> object;
    EXPECT_EQ(factory_.CreateObject(name, &object), automation::REGDB_E_CLASSNOTREG) << name;
    EXPECT_FALSE(object);
  }
  // A null out pointer is rejected with E_POINTER even when the name is registered.
  EXPECT_EQ(factory_.CreateObject("Jack", nullptr), automation::E_POINTER);
}

TEST_F(ClassFactoryTest, LiveObjectsHoldTheModuleLock) {
  // The count is module-wide, so it is read first and the test compares against it rather than
  // against zero.
  const int32_t before = automation::Module::LockCount();
  {
    Ref<IDispatch> app, cp;
    ASSERT_EQ(factory_.CreateObject("Application", &app), automation::S_OK);
    ASSERT_EQ(factory_.CreateObject("VexoSrvCP", &cp), automation::S_OK);
    // Each live object holds one lock: here the Application and the VexoSrvCP.
    EXPECT_EQ(automation::Module::LockCount(), before + 2);
  }
  // Leaving the block releases both refs, and each release gives its lock back.
  EXPECT_EQ(automation::Module::LockCount(), before);
}

}  // namespace
}  // namespace vexosrv
