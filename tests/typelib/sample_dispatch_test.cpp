// The sample library's generated C++: an implementation of its interfaces, called
// through the generated dispatch tables the way the D-Bus edge calls them.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Sample/Sample_dispatch.h"
#include "Sample/Sample_enums.h"
#include "Sample/Sample_interfaces.h"
#include "Sample/Sample_library.h"
#include "Sample/Sample_status.h"
#include "automation/collection.h"
#include "automation/error_info.h"
#include "automation/object.h"

namespace {

using automation::DISP_E_BADPARAMCOUNT;
using automation::DISP_E_TYPEMISMATCH;
using automation::E_INVALIDARG;
using automation::MakeRef;
using automation::Ref;
using automation::S_FALSE;
using automation::S_OK;
using automation::Status;
using automation::Variant;

// Test implementation of the generated IWidget interface. Tests call the public wrappers or the
// dispatch tables, and these do_ bodies run only when a wrapper lets the call through. Public
// fields let a test steer a body (failBounds_) or see whether it ran (pokes_,
// implementationCalls_, parent_).
class Widget final : public automation::Object<sample::IWidget> {
 public:
  Status do_get_Color(sample::Shade* value) override {
    *value = color_;
    return S_OK;
  }
  Status do_put_Color(sample::Shade value) override {
    color_ = value;
    return S_OK;
  }
  Status do_get_Name(std::string* value) override {
    *value = name_;
    return S_OK;
  }
  Status do_put_Name(const std::string& value) override {
    name_ = value;
    return S_OK;
  }
  // 123.0 is written before the width check so that a failed call leaves a nonzero value behind.
  // BadCallsFailWithZeroOutValues expects Variant(0.0) for this row, which shows the table drops
  // what a failing body wrote. On success the value is width times scale, for example 4 and 2.5
  // give 10.0.
  Status do_Resize(int16_t width, float scale, double* result) override {
    *result = 123.0;  // written before failing: the table must not pass it on
    // automation::Error attaches a description to the status. The bad-call loop skips its
    // error-text check for every E_INVALIDARG row, because get_Level below returns the same status
    // with no text.
    if (width <= 0) return automation::Error(E_INVALIDARG, "width must be positive");
    *result = width * static_cast<double>(scale);
    return S_OK;
  }
  // All three outs are filled before the status is chosen. S_FALSE is a success other than S_OK,
  // so the values must still reach the caller. With failBounds_ set, E_FAIL makes the table return
  // zeros (0, 0u, "") instead of -5, 7 and "bounds".
  Status do_GetBounds(int32_t* left, uint32_t* right, std::string* label) override {
    *left = -5;
    *right = 7;
    *label = "bounds";
    return failBounds_ ? automation::E_FAIL : S_FALSE;
  }
  // 77 is written before the range check, so a rejected channel shows the table zeroing the out
  // value: channel 5 yields Variant(0), not 77. The 0..1 check keeps the index inside levels_.
  Status do_get_Level(int16_t channel, int32_t* value) override {
    *value = 77;
    if (channel < 0 || channel > 1) return E_INVALIDARG;
    *value = levels_[channel];
    return S_OK;
  }
  Status do_put_Level(int16_t channel, int32_t value) override {
    // Same 0..1 bound as the getter, because levels_ has exactly two entries.
    if (channel < 0 || channel > 1) return E_INVALIDARG;
    levels_[channel] = value;
    return S_OK;
  }
  // parent_ is copied out even when it is null, and the call then fails. Through the table this
  // surfaces as E_INVALIDARG with a null-object out value.
  Status do_get_Parent(Ref<sample::IWidget>* value) override {
    *value = parent_;
    return parent_ ? S_OK : E_INVALIDARG;
  }
  // By the time the table calls this, other has been checked to be an IWidget; a number or a
  // collection is refused with DISP_E_TYPEMISMATCH. Null is accepted for both parameters and
  // clears parent_.
  Status do_Attach(sample::IWidget* other, automation::IDispatch* anything) override {
    parent_ = other;
    attachedAnything_ = anything;
    return S_OK;
  }
  Status do_Poke() override {
    ++pokes_;
    return S_OK;
  }
  // Hands back the runtime's Enumerator over a single element: this widget as an IDispatch. The
  // test checks that the out value casts to IEnumVariant.
  Status do_Walk(Ref<automation::IEnumVariant>* walker) override {
    *walker = MakeRef<automation::Enumerator>(std::vector<Variant>{Variant(Ref<automation::IDispatch>(this))});
    return S_OK;
  }
  Status do_get_Hint(std::string* value) override {
    // Counts the calls that reach the body, so a case can tell a wrapper that answered by itself
    // (count 0) from one that called through (count 1).
    ++implementationCalls_;
    *value = "turn left";
    return S_OK;
  }
  Status do_get_Quiet(int32_t* value) override {
    ++implementationCalls_;
    *value = 1;
    return S_OK;
  }
  Status do_Break(int32_t how) override {
    ++implementationCalls_;
    // Three kinds of escape the wrapper must convert: an exception derived from std::exception
    // (DISP_E_EXCEPTION with its what() text), std::bad_alloc (E_OUTOFMEMORY), and a thrown int
    // (DISP_E_EXCEPTION with a generic text). Any other value returns S_OK.
    switch (how) {
      case 1: throw std::runtime_error("the valve is stuck");
      case 2: throw std::bad_alloc();
      case 3: throw 42;
      default: return S_OK;
    }
  }

  // The parameters are unnamed because the ranges -3..3 for the step and length 1..8 for the text
  // are enforced by the wrapper before this body runs.
  Status do_Tune(int16_t, const std::string&) override {
    ++implementationCalls_;
    return S_OK;
  }
  // Not counted, unlike put_Volume, whose 0..100 range the wrapper checks first.
  Status do_get_Volume(int32_t* value) override {
    *value = volume_;
    return S_OK;
  }
  Status do_put_Volume(int32_t value) override {
    ++implementationCalls_;
    volume_ = value;
    return S_OK;
  }
  // The parameter is unnamed; its declared range covers all of int16_t, so even -32768 reaches the
  // body.
  Status do_put_Balance(int16_t) override {
    ++implementationCalls_;
    return S_OK;
  }

  bool failBounds_ = false;
  int32_t volume_ = 50;
  int pokes_ = 0;
  int implementationCalls_ = 0;
  Ref<sample::IWidget> parent_;
  Ref<automation::IDispatch> attachedAnything_;

 private:
  // Starting values that the cases rely on: get_Level(0) reads 0 because only channel 1 is ever
  // written.
  sample::Shade color_ = sample::shDark;
  std::string name_ = "w";
  int32_t levels_[2] = {0, 0};
};

// The runtime's collection template over the generated collection interface.
class Widgets final : public automation::Collection<sample::IWidgets, sample::IWidget> {};

// gtest builds a new fixture for each TEST_F, so each test starts with its own Widget and an empty
// out_.
class SampleDispatchTest : public ::testing::Test {
 protected:
  Status Call(automation::IDispatch* self, std::string_view iface, std::string_view wire,
              std::vector<Variant> in) {
    // A missing table or member records a test failure and returns DISP_E_MEMBERNOTFOUND instead
    // of dereferencing null.
    const automation::DispatchTable* table = sample::FindDispatchTable(iface);
    EXPECT_NE(table, nullptr) << iface;
    const automation::DispatchMember* member = table ? table->Find(wire) : nullptr;
    EXPECT_NE(member, nullptr) << wire;
    if (member == nullptr) return automation::DISP_E_MEMBERNOTFOUND;
    // out_ is pre-filled with a stale entry, so comparing it afterwards proves invoke replaced the
    // whole vector. A void member must leave it empty, not leave "left over" in place.
    out_ = {Variant("left over")};
    return member->invoke(self, in, out_);
  }
  Status CallWidget(std::string_view wire, std::vector<Variant> in) {
    // All widget calls go through the "IWidget" table, the way the D-Bus edge dispatches them by
    // wire name.
    return Call(widget_.get(), "IWidget", wire, std::move(in));
  }

  Ref<Widget> widget_ = MakeRef<Widget>();
  std::vector<Variant> out_;
};

// What every generated member does before and around its implementation: a null
// out location or a value outside a declared range is answered without calling
// it, and nothing it throws escapes.
TEST_F(SampleDispatchTest, NullOutLocationsAndEscapingExceptionsBecomeStatuses) {
  int32_t number = 0;
  std::string text;
  struct Case {
    const char* what;
    // Each case calls the public IWidget method, which is the generated wrapper around the do_
    // body, not the body itself.
    std::function<Status(sample::IWidget&)> call;
    Status status;
    const char* description;
    // Expected count of do_ body entries: 0 means the wrapper answered alone.
    int implementationCalls;
  };
  const Case cases[] = {
      {"a getter's null location", [](sample::IWidget& w) { return w.get_Color(nullptr); }, automation::E_POINTER,
       "Invalid pointer", 0},
      {"one of several out locations", [&](sample::IWidget& w) { return w.GetBounds(&number, nullptr, &text); },
       automation::E_POINTER, "Invalid pointer", 0},
      {"a member with its own text", [](sample::IWidget& w) { return w.get_Hint(nullptr); }, automation::E_POINTER,
       "No place for the hint", 0},
      {"a member where null is success", [](sample::IWidget& w) { return w.get_Quiet(nullptr); }, S_OK, "", 0},
      {"with a location it runs", [&](sample::IWidget& w) { return w.get_Quiet(&number); }, S_OK, "", 1},
      {"an exception", [](sample::IWidget& w) { return w.Break(1); }, automation::DISP_E_EXCEPTION,
       "the valve is stuck", 1},
      {"no memory", [](sample::IWidget& w) { return w.Break(2); }, automation::E_OUTOFMEMORY,
       "Not enough memory resources are available to complete this operation.", 1},
      {"something not an exception", [](sample::IWidget& w) { return w.Break(3); }, automation::DISP_E_EXCEPTION,
       "An object failed with an unknown exception.", 1},
      {"a number below its range", [](sample::IWidget& w) { return w.Tune(-4, "a"); }, E_INVALIDARG,
       "step -4 is outside -3..3", 0},
      {"a number above its range", [](sample::IWidget& w) { return w.Tune(4, "a"); }, E_INVALIDARG,
       "step 4 is outside -3..3", 0},
      {"both ends are inside", [](sample::IWidget& w) { return w.Tune(-3, "12345678"); }, S_OK, "", 1},
      {"a text longer than its range", [](sample::IWidget& w) { return w.Tune(0, "123456789"); }, E_INVALIDARG,
       "length of label 9 is outside 1..8", 0},
      {"an empty text below its range", [](sample::IWidget& w) { return w.Tune(0, ""); }, E_INVALIDARG,
       "length of label 0 is outside 1..8", 0},
      {"a put is named by its property", [](sample::IWidget& w) { return w.put_Volume(101); }, E_INVALIDARG,
       "Volume 101 is outside 0..100", 0},
      {"a put inside its range", [](sample::IWidget& w) { return w.put_Volume(100); }, S_OK, "", 1},
      {"a range of the whole type", [](sample::IWidget& w) { return w.put_Balance(-32768); }, S_OK, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both resets are per case: the counter so that each row counts only its own call, and the
    // error info so that a success row can expect an empty description and no text carries over
    // from the previous row.
    widget_->implementationCalls_ = 0;
    automation::ClearErrorInfo();
    EXPECT_EQ(c.call(*widget_), c.status);
    EXPECT_EQ(automation::TakeErrorInfo(), c.description);
    EXPECT_EQ(widget_->implementationCalls_, c.implementationCalls);
  }
  automation::ClearErrorInfo();
  // The same throwing member invoked through the dispatch table gives the same status and text as
  // the direct call.
  EXPECT_EQ(CallWidget("Break", {Variant(1)}), automation::DISP_E_EXCEPTION) << "through the dispatch table too";
  EXPECT_EQ(automation::TakeErrorInfo(), "the valve is stuck");
  // A call after the exception still succeeds, so a throw leaves the object usable.
  EXPECT_EQ(CallWidget("Poke", {}), S_OK) << "and the object goes on serving";
}

TEST_F(SampleDispatchTest, CallsDecodeArgumentsAndReturnOutValues) {
  struct Case {
    const char* wire;
    std::vector<Variant> in;
    Status status;
    std::vector<Variant> out;
  };
  const std::vector<Case> cases = {
      {"put_Color", {Variant(1)}, S_OK, {}},
      {"get_Color", {}, S_OK, {Variant(int32_t{sample::shLight})}},
      {"put_Name", {Variant("knob")}, S_OK, {}},
      {"get_Name", {}, S_OK, {Variant("knob")}},
      {"Resize", {Variant(int16_t{4}), Variant(2.5)}, S_OK, {Variant(10.0)}},
      // numbers convert where they fit: a long for the short, a long for the float
      {"Resize", {Variant(3), Variant(2)}, S_OK, {Variant(6.0)}},
      {"GetBounds", {}, S_FALSE, {Variant(-5), Variant(7u), Variant("bounds")}},
      {"put_Level", {Variant(int16_t{1}), Variant(42)}, S_OK, {}},
      {"get_Level", {Variant(int16_t{1})}, S_OK, {Variant(42)}},
      {"get_Level", {Variant(int16_t{0})}, S_OK, {Variant(0)}},
      {"Poke", {}, S_OK, {}},
  };
  for (const Case& c : cases) {
    // Rows run in order and share one widget, so each get_ row reads what the put_ row before it
    // stored.
    EXPECT_EQ(CallWidget(c.wire, c.in), c.status) << c.wire;
    EXPECT_EQ(out_, c.out) << c.wire;
  }
  // Exactly one Poke row exists, so exactly one call reached do_Poke.
  EXPECT_EQ(widget_->pokes_, 1);
}

TEST_F(SampleDispatchTest, BadCallsFailWithZeroOutValues) {
  struct Case {
    const char* what;
    const char* wire;
    std::vector<Variant> in;
    Status status;
    std::vector<Variant> out;
  };
  const std::vector<Case> cases = {
      {"too few", "Resize", {Variant(int16_t{4})}, DISP_E_BADPARAMCOUNT, {Variant(0.0)}},
      {"too many", "get_Color", {Variant(1)}, DISP_E_BADPARAMCOUNT, {Variant(0)}},
      {"text for a number", "Resize", {Variant("4"), Variant(1.0)}, DISP_E_TYPEMISMATCH,
       {Variant(0.0)}},
      {"short overflow", "Resize", {Variant(70000), Variant(1.0)}, DISP_E_TYPEMISMATCH,
       {Variant(0.0)}},
      {"fraction for an enum", "put_Color", {Variant(0.5)}, DISP_E_TYPEMISMATCH, {}},
      {"number for text", "put_Name", {Variant(5)}, DISP_E_TYPEMISMATCH, {}},
      {"member fails after writing", "Resize", {Variant(int16_t{0}), Variant(1.0)},
       E_INVALIDARG, {Variant(0.0)}},
      {"index out of range", "get_Level", {Variant(int16_t{5})}, E_INVALIDARG, {Variant(0)}},
      {"null object out", "get_Parent", {}, E_INVALIDARG, {Variant::NullObject()}},
  };
  for (const Case& c : cases) {
    automation::ClearErrorInfo();
    EXPECT_EQ(CallWidget(c.wire, c.in), c.status) << c.what;
    EXPECT_EQ(out_, c.out) << c.what;
    // Failures the table detects itself (argument count, type mismatch) must leave a description.
    // E_INVALIDARG rows come from the body, and get_Level gives no text, so they are not checked.
    if (c.status != E_INVALIDARG) {
      EXPECT_FALSE(automation::TakeErrorInfo().empty()) << c.what << " explains itself";
    }
  }
  // The body still writes -5, 7 and "bounds". Only the E_FAIL status makes the table replace them
  // with zeros.
  widget_->failBounds_ = true;
  EXPECT_EQ(CallWidget("GetBounds", {}), automation::E_FAIL);
  EXPECT_EQ(out_, (std::vector<Variant>{Variant(0), Variant(0u), Variant("")}));
}

TEST_F(SampleDispatchTest, ObjectArgumentsAreCheckedAgainstTheInterface) {
  auto parent = MakeRef<Widget>();
  auto list = MakeRef<Widgets>();
  // Both objects are passed as IDispatch variants, the form an object takes on the wire.
  const Variant parentV{Ref<automation::IDispatch>(parent)};
  const Variant listV{Ref<automation::IDispatch>(list)};

  EXPECT_EQ(CallWidget("Attach", {parentV, listV}), S_OK);
  EXPECT_EQ(widget_->parent_.get(), parent.get());
  // attachedAnything_ holds an IDispatch, so the list is cast to that base before the pointers are
  // compared.
  EXPECT_EQ(widget_->attachedAnything_.get(), static_cast<automation::IDispatch*>(list.get()));

  EXPECT_EQ(CallWidget("get_Parent", {}), S_OK);
  EXPECT_EQ(out_, std::vector<Variant>{parentV});

  // A collection is not an IWidget; a number is not an object; null is allowed.
  EXPECT_EQ(CallWidget("Attach", {listV, listV}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(CallWidget("Attach", {Variant(0), listV}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(CallWidget("Attach", {Variant::NullObject(), Variant::NullObject()}), S_OK);
  // The null pair from the line above cleared the parent stored by the first Attach.
  EXPECT_FALSE(widget_->parent_);

  // An out value of an imported interface: the runtime's enumerator.
  EXPECT_EQ(CallWidget("Walk", {}), S_OK);
  ASSERT_EQ(out_.size(), 1u);
  EXPECT_TRUE(automation::RefCast<automation::IEnumVariant>(out_[0].as<Ref<automation::IDispatch>>()));
}

TEST_F(SampleDispatchTest, CollectionThroughItsTable) {
  auto list = MakeRef<Widgets>();
  // push_back fills the collection directly, and the Add call below adds the same widget again
  // through the table, so the enumerator later has two entries.
  list->push_back(widget_);
  const Variant widgetV{Ref<automation::IDispatch>(widget_)};

  EXPECT_EQ(Call(list.get(), "IWidgets", "get_Count", {}), S_OK);
  EXPECT_EQ(out_, std::vector<Variant>{Variant(1)});
  EXPECT_EQ(Call(list.get(), "IWidgets", "Add", {widgetV}), S_OK);
  EXPECT_EQ(Call(list.get(), "IWidgets", "Item", {Variant(1)}), S_OK);
  EXPECT_EQ(out_, std::vector<Variant>{widgetV});
  // Index 2 is refused with E_INVALIDARG, and the object out slot comes back as a null object.
  EXPECT_EQ(Call(list.get(), "IWidgets", "Item", {Variant(2)}), E_INVALIDARG);
  EXPECT_EQ(out_, std::vector<Variant>{Variant::NullObject()});
  EXPECT_EQ(Call(list.get(), "IWidgets", "Remove", {Variant(2)}), E_INVALIDARG);
  EXPECT_EQ(Call(list.get(), "IWidgets", "get__NewEnum", {}), S_OK);
  ASSERT_EQ(out_.size(), 1u);
  EXPECT_TRUE(automation::RefCast<automation::IEnumVariant>(
      out_[0].as<Ref<automation::IDispatch>>()));

  // The enumerator is the runtime's own, served by the library's IEnumVariant table.
  Ref<automation::IDispatch> e = out_[0].as<Ref<automation::IDispatch>>();
  ASSERT_EQ(e->InterfaceName(), "IEnumVariant");
  // Next(1) returns the element and the fetched count as a ULong.
  const std::vector<Variant> first{widgetV, Variant(1u)};
  EXPECT_EQ(Call(e.get(), "IEnumVariant", "Next", {Variant(1u)}), S_OK);
  EXPECT_EQ(out_, first);
  EXPECT_EQ(Call(e.get(), "IEnumVariant", "Clone", {}), S_OK);
  Ref<automation::IDispatch> clone = out_[0].as<Ref<automation::IDispatch>>();
  // Skip(1) moves the original past the second entry, so its next Next finds nothing.
  EXPECT_EQ(Call(e.get(), "IEnumVariant", "Skip", {Variant(1u)}), S_OK);
  EXPECT_EQ(Call(e.get(), "IEnumVariant", "Next", {Variant(1u)}), S_FALSE) << "at the end";
  // At the end the element slot is a null object and the fetched count is 0u, with S_FALSE as the
  // status.
  EXPECT_EQ(out_, (std::vector<Variant>{Variant::NullObject(), Variant(0u)}));
  // The clone was made after the first Next, and the original's Skip and Next did not move it, so
  // it still yields the widget.
  EXPECT_EQ(Call(clone.get(), "IEnumVariant", "Next", {Variant(1u)}), S_OK);
  EXPECT_EQ(out_, first) << "the clone kept its own position";

  // The wrong object for the table is refused, not misused.
  EXPECT_EQ(Call(widget_.get(), "IWidgets", "get_Count", {}), automation::E_NOINTERFACE);
  EXPECT_EQ(out_, std::vector<Variant>{Variant(0)});
}

TEST_F(SampleDispatchTest, TablesDescribeMembersInSlotOrder) {
  const automation::DispatchTable* table = sample::FindDispatchTable("IWidgets");
  ASSERT_NE(table, nullptr);
  struct Row {
    std::string_view wire;
    int32_t dispid;
    int slot;
  };
  // Members are listed in slot order starting at 7. _NewEnum uses dispatch id -4, the automation
  // convention for the enumerator property.
  const Row rows[] = {{"Item", 0, 7}, {"Add", 1, 8}, {"get_Count", 2, 9},
                      {"Remove", 3, 10}, {"get__NewEnum", -4, 11}};
  ASSERT_EQ(table->members.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(table->members[i].wireName, rows[i].wire);
    EXPECT_EQ(table->members[i].dispid, rows[i].dispid);
    EXPECT_EQ(table->members[i].slot, rows[i].slot);
  }
  const automation::DispatchMember* level = sample::FindDispatchTable("IWidget")->Find("put_Level");
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->args.size(), 2u);
  EXPECT_EQ(level->args[0].name, "channel");
  // Only the second argument's type and direction are checked: it is the Long value, an
  // in-argument.
  EXPECT_EQ(level->args[1].type, automation::TypeCode::Long);
  EXPECT_FALSE(level->args[1].out);
  // An interface the library does not have gives a null table, not an empty one.
  EXPECT_EQ(sample::FindDispatchTable("INothing"), nullptr);
}

TEST_F(SampleDispatchTest, EventsAreCalledThroughTheirTable) {
  class Sink final : public automation::Object<sample::_ISampleEvents> {
   public:
    // std::to_string of the enum gives its number, so Variant(-1) passed for the shade shows up as
    // "-1".
    void Changed(int16_t index, sample::Shade shade) override { seen += std::to_string(index) + ":" + std::to_string(shade) + " "; }
    void Note(const std::string& text) override { seen += text + " "; }
    std::string seen;
  };
  auto sink = MakeRef<Sink>();
  EXPECT_EQ(Call(sink.get(), "_ISampleEvents", "Changed", {Variant(int16_t{2}), Variant(-1)}),
            S_OK);
  EXPECT_EQ(Call(sink.get(), "_ISampleEvents", "Note", {Variant("hi")}), S_OK);
  EXPECT_EQ(sink->seen, "2:-1 hi ");
  // Event members have no out values, so invoke emptied the "left over" entry that Call put in
  // out_.
  EXPECT_TRUE(out_.empty());
}

TEST(SampleLibraryTest, EnumsStatusesAndClasses) {
  static_assert(sample::shPale == sample::shLight);
  static_assert(sample::flAll == -1 && sample::flMin == INT32_MIN);
  // shPale and shLight share one value, and EnumName returns the first name declared for it.
  EXPECT_EQ(sample::EnumName(sample::shPale), "shLight") << "first name of a shared value";
  ASSERT_NE(sample::FindEnum("Shade"), nullptr);
  EXPECT_EQ(sample::FindEnum("Shade")->Find("shUnknown")->value, -1);

  // The library's own statuses are constants of its namespace with their texts; the
  // runtime's come with the import, found through the descriptor.
  static_assert(sample::kBlockFailed == 1627 && automation::Failed(sample::E_SAMPLEBUSY));
  ASSERT_NE(sample::FindStatus(sample::kBlockFailed), nullptr);
  EXPECT_STREQ(sample::FindStatus(sample::kBlockFailed)->text, "The block failed.");
  // sample::FindStatus searches only the library's own statuses. The descriptor's FindStatus below
  // also searches the runtime's imported ones.
  EXPECT_EQ(sample::FindStatus(E_INVALIDARG), nullptr) << "declared by the runtime only";
  ASSERT_NE(sample::kTypeLibrary.FindStatus(E_INVALIDARG), nullptr);
  EXPECT_STREQ(sample::kTypeLibrary.FindStatus(E_INVALIDARG)->text, "The parameter is incorrect.");
  EXPECT_EQ(automation::StatusName(E_INVALIDARG), "E_INVALIDARG");
  EXPECT_EQ(sample::kTypeLibrary.FindStatus(sample::E_SAMPLEBUSY)->name, std::string_view("E_SAMPLEBUSY"));
  // A code declared by neither the library nor the runtime finds nothing.
  EXPECT_EQ(sample::kTypeLibrary.FindStatus(0x12345), nullptr);
}

TEST(SampleLibraryTest, ClassesAreFoundByEitherProgramIdInAnyLetterCase) {
  struct Case {
    const char* progid;
    const char* name;  // nullptr: not found
    bool singleton;
  };
  const Case cases[] = {{"Sample.Widget", "Widget", true},
                        {"Sample.Widget.1", "Widget", true},
                        {"sample.widget", "Widget", true},
                        {"SAMPLE.WIDGET.1", "Widget", true},
                        {"Sample.WidgetList", "Widgets", false},
                        {"sample.widgetlist.1", "Widgets", false},
                        {"Sample.knob", "knob", false},
                        {"Sample.Knob", "knob", false},
                        {"SAMPLE.KNOB.1", "knob", false},
                        {"Sample.Widgets", nullptr, false},  // progid= replaces the default
                        {"Sample.Widget.2", nullptr, false},
                        {"Sample.Widge", nullptr, false},
                        {"Sample.Widgett", nullptr, false},
                        {"Widget", nullptr, false},
                        {"", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progid);
    const automation::ClassInfo* info = sample::FindClass(c.progid);
    if (c.name == nullptr) {
      EXPECT_EQ(info, nullptr);
      continue;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, c.name);
    EXPECT_EQ(info->singleton, c.singleton);
  }
  EXPECT_EQ(sample::FindClass("Sample.WidgetList")->sourceInterface, "_ISampleEvents");
  // The singleton class the descriptor reports is the same ClassInfo entry as the one found by
  // program id.
  EXPECT_EQ(sample::kTypeLibrary.SingletonClass(), sample::FindClass("Sample.Widget"));
}

TEST(SampleLibraryTest, TheDescriptorNamesThePlaceOnTheBusAndEverythingServedThere) {
  const automation::TypeLibrary& library = sample::kTypeLibrary;
  EXPECT_EQ(library.name, "Sample");
  EXPECT_EQ(library.busName, "com.example.Sample");
  EXPECT_EQ(library.rootPath, "/com/example/Sample");
  EXPECT_EQ(library.interfacePrefix, "com.example.Sample");
  EXPECT_EQ(library.interfacePrefix, sample::kDbusPrefix);
  // The runtime's interfaces are found through the import and described under the
  // library's own prefix; the transport answers the factory and subscriptions itself.
  for (const char* name : {"ClassFactory", "IConnectionPoint", "IEnumVariant", "IWidget", "IWidgets",
                           "_ISampleEvents"}) {
    SCOPED_TRACE(name);
    const automation::DispatchTable* table = sample::FindDispatchTable(name);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, library.FindTable(name));
    const std::string_view xml = library.IntrospectionOf(name);
    EXPECT_NE(xml.find("<interface name=\"com.example.Sample." + std::string(name) + "\">"),
              std::string_view::npos)
        << xml;
    // These two interfaces are answered by the transport itself, so every member of theirs has a
    // null invoke. Every member of the other four must have one.
    const bool byTransport = std::string_view(name) == "ClassFactory" || std::string_view(name) == "IConnectionPoint";
    for (const automation::DispatchMember& m : table->members) {
      EXPECT_EQ(m.invoke == nullptr, byTransport) << m.wireName;
    }
  }
  // Six documents: one for each name in the loop above, with no extras.
  EXPECT_EQ(library.introspection.size(), 6u);
  EXPECT_EQ(library.IntrospectionOf("INothing"), "");
  EXPECT_EQ(library.FindEnum("Shade"), sample::FindEnum("Shade"));
  ASSERT_NE(library.FindEnumerator("flHigh"), nullptr);
  EXPECT_EQ(library.FindEnumerator("flHigh")->value, sample::flHigh);
}

TEST(SampleLibraryTest, TheDescriptorMakesEventSinksThatForwardEachEvent) {
  std::vector<std::string> heard;
  Ref<automation::IDispatch> sink = sample::kTypeLibrary.MakeSink(
      "_ISampleEvents", [&](std::string_view event, std::vector<Variant> values) {
        // The callback gets the event name and the event's arguments as Variants, so values.at(0)
        // is the index for Changed and the text for Note.
        heard.push_back(std::string(event) + ":" + values.at(0).ToString());
      });
  auto events = automation::RefCast<sample::_ISampleEvents>(sink);
  ASSERT_TRUE(events);
  events->Changed(3, sample::shLight);
  events->Note("hi");
  EXPECT_EQ(heard, (std::vector<std::string>{"Changed:3", "Note:hi"}));
  // IWidget is not an events interface, so MakeSink returns an empty reference.
  EXPECT_FALSE(sample::kTypeLibrary.MakeSink("IWidget", [](std::string_view, std::vector<Variant>) {}));
}

}  // namespace
