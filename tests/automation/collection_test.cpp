/*
 * Tests automation::Collection through the IThings interface, using Thing elements whose live
 * count exposes leaks. Item is zero-based, and out-of-range indexes fail with E_INVALIDARG and a
 * description while changing nothing. Remove shifts later elements down and releases the removed
 * one, and null out pointers are refused. Enumerators from get__NewEnum must step, skip, clone and
 * reset, and keep their elements alive. SetUp zeroes Thing::live before filling the collection,
 * and TearDown drops the collection and expects the count back at zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "automation/collection.h"
#include "automation/enumerator.h"
#include "automation/error_info.h"
#include "tests/automation/test_interfaces.h"
#include "tests/support/status_assertions.h"

namespace {

using automation::E_INVALIDARG;
using automation::E_POINTER;
using automation::MakeRef;
using automation::Ref;
using automation::S_FALSE;
using automation::S_OK;
using automation::Status;
using automation::Variant;
using automation_test::IThing;
using automation_test::IThings;
using automation_test::Thing;

// All behaviour comes from the Collection template; this class only names a concrete type.
class Things final : public automation::Collection<IThings, IThing> {};

int32_t IdOf(const Ref<IThing>& thing) {
  int32_t id = -1;
  EXPECT_SUCCEEDED(thing->get_Id(&id));
  return id;
}

int32_t IdOf(const Variant& v) {
  auto thing = automation::RefCast<IThing>(v.as<Ref<automation::IDispatch>>());
  // Gives -1 for a variant that holds no IThing, so a wrong element fails the comparison instead
  // of crashing.
  return thing ? IdOf(thing) : -1;
}

// A collection of things with ids 10, 11, 12, used through its interface.
class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Thing::live = 0;
    things_ = MakeRef<Things>();
    for (int32_t id : {10, 11, 12}) {
      // The temporary Ref dies at the end of each statement, so once the loop ends the collection
      // holds the only references.
      EXPECT_EQ(things_->Add(MakeRef<Thing>(id).get()), S_OK);
    }
  }
  void TearDown() override {
    things_.reset();
    EXPECT_EQ(Thing::live, 0) << "the collection leaked an element";
  }

  // Reads through get_Count and Item only, so every check also exercises the public interface.
  std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    int32_t count = 0;
    EXPECT_EQ(things_->get_Count(&count), S_OK);
    for (int32_t i = 0; i < count; ++i) {
      Ref<IThing> thing;
      EXPECT_EQ(things_->Item(i, &thing), S_OK);
      ids.push_back(IdOf(thing));
    }
    return ids;
  }

  Ref<IThings> things_;
};

TEST_F(CollectionTest, ItemIsZeroBased) {
  EXPECT_EQ(Ids(), (std::vector<int32_t>{10, 11, 12}));
}

TEST_F(CollectionTest, OutOfRangeIndexesFailAndChangeNothing) {
  struct Case {
    const char* what;
    bool remove;
    int32_t index;
  };
  // The extreme rows, 1 << 30 and INT32_MIN, must fail exactly as -1 and Count do.
  const Case cases[] = {
      {"Item(-1)", false, -1},  {"Item(Count)", false, 3},   {"Item(large)", false, 1 << 30},
      {"Remove(-1)", true, -1}, {"Remove(Count)", true, 3}, {"Remove(min)", true, INT32_MIN},
  };
  for (const Case& c : cases) {
    automation::ClearErrorInfo();
    // Pre-filled with id 99 so the test can see that a failed Item leaves the caller's reference
    // as it was.
    Ref<IThing> out = MakeRef<Thing>(99);  // a failed Item must not touch *out
    const Status s = c.remove ? things_->Remove(c.index) : things_->Item(c.index, &out);
    EXPECT_EQ(s, E_INVALIDARG) << c.what;
    EXPECT_FALSE(automation::TakeErrorInfo().empty()) << c.what << " gives a description";
    if (!c.remove) {
      EXPECT_EQ(IdOf(out), 99) << c.what;
    }
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10, 11, 12})) << c.what;
    // Four live things: the three elements plus the id-99 placeholder held in `out`.
    EXPECT_EQ(Thing::live, 4) << c.what;
  }
}

TEST_F(CollectionTest, RemoveReleasesAndMovesLaterElementsDown) {
  struct Case {
    int32_t index;
    std::vector<int32_t> left;
  };
  const Case cases[] = {{0, {11, 12}}, {1, {10, 12}}, {2, {10, 11}}};
  for (const Case& c : cases) {
    // Resetting first makes the old elements die before SetUp zeroes `live`. Otherwise the
    // assignment in SetUp would free them afterwards and drive the count below zero.
    things_.reset();
    SetUp();  // a fresh collection for each row
    EXPECT_EQ(things_->Remove(c.index), S_OK);
    EXPECT_EQ(Ids(), c.left) << "Remove(" << c.index << ")";
    // Only two things remain alive, so the removed element was freed rather than leaked.
    EXPECT_EQ(Thing::live, 2) << "the removed element is released";
  }
}

TEST_F(CollectionTest, CollectionKeepsElementsAliveAndAddRejectsNull) {
  EXPECT_EQ(Thing::live, 3) << "the collection holds the only references";
  EXPECT_EQ(things_->Add(nullptr), E_POINTER);
  EXPECT_EQ(things_->get_Count(nullptr), E_POINTER);
  EXPECT_EQ(things_->Item(0, nullptr), E_POINTER);
  EXPECT_EQ(Ids().size(), 3u);
}

TEST_F(CollectionTest, NewEnumStartsAtTheFirstElement) {
  Ref<automation::IDispatch> any;
  ASSERT_EQ(things_->get__NewEnum(&any), S_OK);
  auto e = automation::RefCast<automation::IEnumVariant>(any);
  ASSERT_TRUE(e);

  std::vector<Variant> items;
  EXPECT_EQ(e->Next(1, &items), S_OK);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(IdOf(items[0]), 10);

  Ref<automation::IEnumVariant> clone;
  ASSERT_EQ(e->Clone(&clone), S_OK);
  EXPECT_EQ(e->Skip(1), S_OK);
  // After Next(1) and Skip(1) the position is 2, so only element 12 is left and the result is
  // S_FALSE. Next appends, so `items` grows from 1 to 2 and 12 lands at index 1.
  EXPECT_EQ(e->Next(5, &items), S_FALSE) << "fewer than asked were left";
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(IdOf(items[1]), 12);
  // Skipping from the end cannot move, so S_FALSE.
  EXPECT_EQ(e->Skip(1), S_FALSE);

  items.clear();
  // The clone was made right after the first Next, so it still stands at position 1 and yields 11.
  EXPECT_EQ(clone->Next(1, &items), S_OK) << "a clone keeps its own position";
  EXPECT_EQ(IdOf(items[0]), 11);

  EXPECT_EQ(e->Reset(), S_OK);
  items.clear();
  EXPECT_SUCCEEDED(e->Next(3, &items));
  EXPECT_EQ(IdOf(items[0]), 10);
}

TEST_F(CollectionTest, EnumeratorOutlivesRemovedElements) {
  Ref<automation::IDispatch> any;
  ASSERT_EQ(things_->get__NewEnum(&any), S_OK);
  while (Ids().size() > 0) EXPECT_SUCCEEDED(things_->Remove(0));
  std::vector<Variant> items;
  auto e = automation::RefCast<automation::IEnumVariant>(any);
  // The enumerator still yields all three elements, which shows it keeps its own references to
  // them.
  EXPECT_EQ(e->Next(3, &items), S_OK);
  EXPECT_EQ(IdOf(items[2]), 12);
}

TEST_F(CollectionTest, EmptyCollection) {
  auto empty = MakeRef<Things>();
  Ref<IThing> out;
  EXPECT_EQ(empty->Item(0, &out), E_INVALIDARG);
  EXPECT_EQ(empty->Remove(0), E_INVALIDARG);
  Ref<automation::IDispatch> any;
  ASSERT_EQ(empty->get__NewEnum(&any), S_OK);
  std::vector<Variant> items;
  // An empty collection still hands out an enumerator; its first Next returns S_FALSE and adds
  // nothing.
  EXPECT_EQ(automation::RefCast<automation::IEnumVariant>(any)->Next(1, &items), S_FALSE);
  EXPECT_TRUE(items.empty());
}

}  // namespace
