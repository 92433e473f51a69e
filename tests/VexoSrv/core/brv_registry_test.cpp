/*
 * Tests BrvRegistry as a thin front over a sandboxed settings::Store. Value calls always return
 * S_OK and report the store's result through the success out-parameter, so clients see failure
 * only there. Key handles are made by the registry and counted by the store. Each handle belongs
 * to the caller name set by CallerScope, which decides who may close it and which handles
 * CloseKeysOf drops.
 */
#include "VexoSrv/core/brv_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "automation/caller.h"
#include "automation/error_info.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "tests/settings/settings_sandbox.h"

namespace vexosrv {
namespace {

using automation::E_FAIL;
using automation::E_INVALIDARG;
using automation::E_POINTER;
using automation::S_OK;

class BrvRegistryTest : public ::testing::Test {
 protected:
  settings::testing::SettingsSandbox sandbox_;
  std::shared_ptr<settings::Store> store_ = sandbox_.MakeStore(false);
  automation::Ref<BrvRegistry> registry_ = automation::MakeRef<BrvRegistry>(store_);
};

TEST_F(BrvRegistryTest, ValueCallsForwardAndAlwaysSucceed) {
  // The override file holds PollingPeriod=500, so the user write of 250 below still reads back as
  // 500.
  sandbox_.WriteIni("[JackSense2]\nPollingPeriod=500\n");
  struct Case {
    RegistrySelect select;
    const char* name;
    int32_t data;
    int32_t size;
    int32_t setResult;
    int32_t readBack;  // with cbSize 4
  };
  const Case cases[] = {
      {kRegUser, "PollingPeriod", 250, 4, 0, 500},  // the override file answers first
      {kRegHKLM, "Mode", 2, 4, 0, 2},
      {kRegUser, "OneByte", 1, 1, 0, -255},
      {kRegUserThenHKLM, "Zero", 0, 1, 0, -256},
      {static_cast<RegistrySelect>(7), "Nowhere", 1, 4, -1, 0},
      {kRegDriver, "NoDriverTree", 1, 4, -1, 0},
  };
  for (const Case& c : cases) {
    int32_t success = 99;
    EXPECT_EQ(registry_->SetValue(c.select, "JackSense2", c.name, 4, c.data, c.size, &success), S_OK);
    EXPECT_EQ(success, c.setResult) << c.name;
    int32_t data = 0;
    success = 99;
    EXPECT_EQ(registry_->GetValue(c.select, "JackSense2", c.name, 4, &data, 4, &success), S_OK);
    EXPECT_EQ(success, c.setResult) << c.name;
    EXPECT_EQ(data, c.readBack) << c.name;
  }
}

TEST_F(BrvRegistryTest, GetStringCapsTheSize) {
  int32_t success = 99;
  // Although the caller offers 200, a 127-character text comes back and a 128-character one is
  // refused with success -1 and the output left unchanged.
  ASSERT_TRUE(store_->userTree().SetValue("Software\\Brivanor\\K", "Short", settings::Value::Text(std::string(127, 'a'))));
  ASSERT_TRUE(store_->userTree().SetValue("Software\\Brivanor\\K", "Long", settings::Value::Text(std::string(128, 'a'))));
  std::string text;
  EXPECT_EQ(registry_->GetString(kRegUser, "K", "Short", 1, &text, 200, &success), S_OK);
  EXPECT_EQ(success, 0);
  EXPECT_EQ(text.size(), 127u);
  text = "untouched";
  EXPECT_EQ(registry_->GetString(kRegUser, "K", "Long", 1, &text, 200, &success), S_OK);
  EXPECT_EQ(success, -1);
  EXPECT_EQ(text, "untouched");
}

TEST_F(BrvRegistryTest, KeyHandles) {
  int32_t handle = 0;
  EXPECT_EQ(registry_->CreateKey(kRegUser, "JackSense2\\Jack1", &handle), S_OK);
  EXPECT_GT(handle, 0);
  int32_t opened = 0;
  EXPECT_EQ(registry_->OpenKey(&opened, "JackSense2\\Jack1", kRegUserThenHKLM, 1), S_OK);
  // Opening a key that is already open gives a second, distinct handle, so the store counts two
  // open keys.
  EXPECT_NE(opened, handle);
  EXPECT_EQ(store_->OpenKeyCount(), 2u);
  EXPECT_TRUE(store_->CloseKey(handle));
  EXPECT_TRUE(store_->CloseKey(opened));

  handle = 0;
  // The sandbox store was made without a driver tree, so creating under kRegDriver fails with
  // E_FAIL.
  EXPECT_EQ(registry_->CreateKey(kRegDriver, "Settings", &handle), E_FAIL);  // no driver tree
  EXPECT_EQ(registry_->OpenKey(&handle, "Missing", kRegUser, 0), E_FAIL);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(registry_->CreateKey(kRegUser, "K", nullptr), E_POINTER);

  // A client's key name of a megabyte is refused, not stored where every later
  // settings read would search past it.
  EXPECT_EQ(registry_->CreateKey(kRegUser, std::string(1 << 20, 'k'), &handle), E_FAIL);
  // A 255-character name is still accepted, so the limit lies between it and the megabyte name
  // above.
  EXPECT_EQ(registry_->CreateKey(kRegUser, std::string(255, 'k'), &handle), S_OK);
}

// A handle belongs to the client that opened it: only it may close it, and its
// handles close when it leaves; what nobody closed closes with the registry.
TEST_F(BrvRegistryTest, KeyHandlesBelongToTheClientThatOpenedThem) {
  auto openAs = [&](const std::string& client) {
    const automation::CallerScope caller(client);
    int32_t handle = 0;
    EXPECT_EQ(registry_->CreateKey(kRegUser, "JackSense2\\Jack1", &handle), S_OK);
    return handle;
  };
  // Two handles for ":1.7", one for ":1.8" and one under the empty caller name give the four open
  // keys checked next.
  const int32_t first = openAs(":1.7");
  const int32_t second = openAs(":1.7");
  const int32_t other = openAs(":1.8");
  const int32_t local = openAs("");
  ASSERT_EQ(store_->OpenKeyCount(), 4u);

  {
    const automation::CallerScope caller(":1.8");
    automation::ClearErrorInfo();
    EXPECT_EQ(registry_->CloseKey(first), E_INVALIDARG);
    EXPECT_EQ(automation::TakeErrorInfo(), "Key handle " + std::to_string(first) + " belongs to another client");
  }
  // Without a CallerScope the call acts as the empty-named caller, which owns only local.
  EXPECT_EQ(registry_->CloseKey(other), E_INVALIDARG) << "in process, a client's handle is not ours either";
  EXPECT_EQ(registry_->CloseKey(local), S_OK);
  automation::ClearErrorInfo();
  // A second close of the same handle is refused with its own message, not the ownership one.
  EXPECT_EQ(registry_->CloseKey(local), E_INVALIDARG);
  EXPECT_EQ(automation::TakeErrorInfo(), "No key is open with handle " + std::to_string(local));

  // ":1.7" owns first and second; local is already closed, so only other stays open.
  registry_->CloseKeysOf(":1.7");
  EXPECT_EQ(store_->OpenKeyCount(), 1u) << "both of the client's handles closed, the other client's stays";
  {
    const automation::CallerScope caller(":1.7");
    EXPECT_EQ(registry_->CloseKey(second), E_INVALIDARG) << "closed already";
  }
  // Dropping the last reference destroys the registry, which closes other, the one handle nobody
  // closed.
  registry_.reset();
  EXPECT_EQ(store_->OpenKeyCount(), 0u) << "the registry closes what is left when it goes";
}

}  // namespace
}  // namespace vexosrv
