/*
 * Tests Ref counting and the Module lock count. Copies and base conversions add a reference and
 * moves do not, assignment releases the previous object, and detach and Adopt hand over one
 * reference. RefCast checks the interface, and each live object holds one module lock, with the
 * on-zero callback run when the count reaches zero. The fixture records the starting lock count
 * and, on teardown, clears the callback, whose lambdas capture test locals, then checks that both
 * counts are back.
 */
#include <gtest/gtest.h>

#include "automation/module.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "tests/automation/test_interfaces.h"
#include "tests/support/status_assertions.h"

namespace {

using automation::MakeRef;
using automation::Module;
using automation::Ref;
using automation_test::IThing;
using automation_test::Thing;

class RefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Thing::live = 0;
    baseLocks_ = Module::LockCount();
  }
  void TearDown() override {
    Module::SetOnZero({});
    EXPECT_EQ(Thing::live, 0) << "an object leaked";
    EXPECT_EQ(Module::LockCount(), baseLocks_);
  }
  int32_t baseLocks_ = 0;
};

TEST_F(RefTest, LastReleaseFreesTheObject) {
  Ref<Thing> a = MakeRef<Thing>(1);
  EXPECT_EQ(a->RefCount(), 1u);
  {
    Ref<Thing> b = a;                    // copy adds
    Ref<IThing> asInterface = a;         // conversion to a base adds
    EXPECT_EQ(a->RefCount(), 3u);
    Ref<Thing> moved = std::move(b);     // move does not
    EXPECT_EQ(a->RefCount(), 3u);
    // The moved-from Ref is left empty, which is why the count stayed at 3.
    EXPECT_FALSE(b);
  }
  EXPECT_EQ(a->RefCount(), 1u);
  EXPECT_EQ(Thing::live, 1);
  a.reset();
  EXPECT_EQ(Thing::live, 0);
}

TEST_F(RefTest, AssignmentReleasesThePreviousObject) {
  Ref<Thing> a = MakeRef<Thing>(1);
  a = MakeRef<Thing>(2);
  EXPECT_EQ(Thing::live, 1);
  int32_t id = 0;
  EXPECT_SUCCEEDED(a->get_Id(&id));
  EXPECT_EQ(id, 2);
  Ref<Thing>& alias = a;
  a = alias;  // self-assignment keeps the object
  EXPECT_EQ(Thing::live, 1);
}

TEST_F(RefTest, DetachAndAdoptHandOverOneReference) {
  Ref<Thing> a = MakeRef<Thing>(1);
  // detach gives up the reference without releasing it, so the count stays 1 and the caller now
  // owns it.
  Thing* raw = a.detach();
  EXPECT_FALSE(a);
  EXPECT_EQ(raw->RefCount(), 1u);
  Ref<Thing> b = Ref<Thing>::Adopt(raw);
  EXPECT_EQ(b->RefCount(), 1u);
}

TEST_F(RefTest, RefCastChecksTheInterface) {
  Ref<automation::IDispatch> any = MakeRef<Thing>(7);
  Ref<IThing> thing = automation::RefCast<IThing>(any);
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->InterfaceName(), "IThing");
  // A Thing does not implement IOther, so the cast yields an empty Ref.
  EXPECT_FALSE(automation::RefCast<automation_test::IOther>(any));
  // AddRef returns the new count; the Release below undoes it so teardown finds nothing leaked.
  EXPECT_EQ(any.get()->AddRef(), 3u);  // any + thing + this one
  any->Release();
}

TEST_F(RefTest, LiveObjectsHoldTheModuleLock) {
  int zeroes = 0;
  Module::SetOnZero([&] { ++zeroes; });
  // The exact counts below assume no objects are already alive.
  ASSERT_EQ(baseLocks_, 0) << "another test left objects alive";
  {
    Ref<Thing> a = MakeRef<Thing>(1);
    Ref<Thing> b = MakeRef<Thing>(2);
    EXPECT_EQ(Module::LockCount(), 2);
    a.reset();
    EXPECT_EQ(Module::LockCount(), 1);
    EXPECT_EQ(zeroes, 0);
  }
  EXPECT_EQ(Module::LockCount(), 0);
  EXPECT_EQ(zeroes, 1);

  // An explicit lock keeps the count up as an object would.
  Module::Lock();
  { Ref<Thing> c = MakeRef<Thing>(3); }
  EXPECT_EQ(zeroes, 1);
  Module::Unlock();
  EXPECT_EQ(zeroes, 2);
}

TEST_F(RefTest, CallbackMayCreateObjects) {
  // The quiet-period logic may touch objects from the callback; it must not deadlock.
  int created = 0;
  Module::SetOnZero([&] {
    // Creating and freeing an object inside the callback takes the count from 0 to 1 and back to
    // 0, which runs the callback a second time. The `created++ == 0` test stops that second run
    // from recursing, so `created` ends at 2.
    if (created++ == 0) Ref<Thing> again = MakeRef<Thing>(9);
  });
  { Ref<Thing> a = MakeRef<Thing>(1); }
  EXPECT_EQ(created, 2);
}

}  // namespace
