/*
 * Tests RemoteObject against a fake transport built from the sample type library. Arguments are
 * checked against the member's declared types and converted before anything reaches the transport.
 * Reply values come back in their declared types, and failures carry their description and zero
 * values. A path in a reply becomes a wrapped object that is released through the transport once
 * its last reference goes. Each test sets `transport->script` to choose the reply, then inspects
 * what the transport recorded in `calls` and `released`.
 */
#include "automation/client/remote_object.h"

#include <gtest/gtest.h>

#include "automation/error_info.h"
#include "sample_library.h"

namespace automation::client {
namespace {

using testing::Answer;
using testing::MakeSampleTransport;

// Path of `widget`; every accepted call must go out addressed to it.
constexpr const char* kWidgetPath = "/com/example/Sample/obj/1";

// One row of the argument table: `in` is what the caller passes and `wire` is what the transport
// must record. Rows that expect a failure leave `wire` empty because no call may be recorded at
// all.
struct ConversionCase {
  const char* what;
  const char* wireName;
  std::vector<Variant> in;
  Status expected;               // S_OK: the call goes out with `wire`
  std::vector<Variant> wire;
};

class RemoteObjectTest : public ::testing::Test {
 protected:
  // The fixture builds the transport anew for each test, so calls, releases and scripts never
  // carry over between tests.
  std::shared_ptr<testing::FakeTransport> transport = MakeSampleTransport();
  Ref<RemoteObject> widget = RemoteObject::Make(transport, kWidgetPath, "IWidget", false);
  Ref<RemoteObject> other = RemoteObject::Make(transport, "/com/example/Sample/obj/2", "IWidget", false);
};

TEST_F(RemoteObjectTest, ArgumentsGoOutInTheDeclaredTypesOrNotAtAll) {
  // Worked rows: Resize(7, 2) goes out as short 7 and double 2.0. In put_Level the index comes
  // first as a short and the whole double 4.0 becomes long 4. 70000 is above the short maximum of
  // 32767, and 2.5 has a fraction, so both are refused. Poke takes no arguments, so one argument
  // is too many. The class has no get_Width member.
  const std::vector<ConversionCase> cases = {
      {"numbers narrowed and widened", "Resize", {int32_t{7}, int32_t{2}}, S_OK,
       {int16_t{7}, 2.0}},
      {"index before value", "put_Level", {int32_t{3}, 4.0}, S_OK, {int16_t{3}, int32_t{4}}},
      {"text", "put_Name", {"pump"}, S_OK, {std::string("pump")}},
      {"enumeration as its value", "put_Color", {int32_t{1}}, S_OK, {int32_t{1}}},
      {"objects as paths, null as /", "Attach", {Variant(Ref<IDispatch>(other)), Variant::NullObject()},
       S_OK, {std::string("/com/example/Sample/obj/2"), std::string("/")}},
      {"an object named by its path", "Attach", {"/com/example/Sample/obj/9", Variant::NullObject()},
       S_OK, {std::string("/com/example/Sample/obj/9"), std::string("/")}},
      {"short out of range", "Resize", {int32_t{70000}, 1.0}, DISP_E_TYPEMISMATCH, {}},
      {"fraction for an integer", "put_Level", {int32_t{1}, 2.5}, DISP_E_TYPEMISMATCH, {}},
      {"text for a number", "Resize", {"wide", 1.0}, DISP_E_TYPEMISMATCH, {}},
      {"text that is no path for an object", "Attach", {"other", Variant::NullObject()},
       DISP_E_TYPEMISMATCH, {}},
      {"too few", "Resize", {int32_t{1}}, DISP_E_BADPARAMCOUNT, {}},
      {"too many", "Poke", {int32_t{1}}, DISP_E_BADPARAMCOUNT, {}},
      {"no such member", "get_Width", {}, DISP_E_MEMBERNOTFOUND, {}},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row so that a refused row is checked against its own empty list, not
    // against an earlier row's call.
    transport->calls.clear();
    Reply reply = widget->Invoke(c.wireName, c.in);
    EXPECT_EQ(reply.status, c.expected);
    if (c.expected == S_OK) {
      // Asserted first so that indexing `calls[0]` below cannot run past an empty list.
      ASSERT_EQ(transport->calls.size(), 1u);
      EXPECT_EQ(transport->calls[0].path, kWidgetPath);
      EXPECT_EQ(transport->calls[0].interfaceName, "IWidget");
      EXPECT_EQ(transport->calls[0].wireName, c.wireName);
      EXPECT_EQ(transport->calls[0].in, c.wire);
    } else {
      // Refusals must happen before the transport is reached, yet must still leave a description
      // in the reply.
      EXPECT_TRUE(transport->calls.empty()) << "a refused call went out";
      EXPECT_FALSE(reply.description.empty());
    }
  }
}

TEST_F(RemoteObjectTest, OutValuesComeBackInTheirDeclaredTypes) {
  // The script receives the recorded call and returns the reply the transport should give.
  transport->script = [](const auto&) {
    return Answer({int32_t{-5}, uint32_t{9}, std::string("edge")});
  };
  Reply bounds = widget->Call("GetBounds");
  ASSERT_EQ(bounds.status, S_OK);
  // A long, a ulong and a string come back as the same kinds, with the negative value intact.
  EXPECT_EQ(bounds.values, (std::vector<Variant>{int32_t{-5}, uint32_t{9}, std::string("edge")}));

  transport->script = [](const auto&) { return Answer({2.5}); };
  // The short and float arguments here match the declared types; only the returned double is
  // checked.
  Reply area = widget->Call("Resize", {int16_t{2}, 1.25f});
  EXPECT_EQ(area.values, std::vector<Variant>{2.5});
}

TEST_F(RemoteObjectTest, FailureCarriesTheDescriptionAndZeroValues) {
  transport->script = [](const auto&) {
    // The server's error reply already holds the zero of each out type, in order: long 0, ulong 0,
    // empty string.
    return Answer({int32_t{0}, uint32_t{0}, std::string()}, E_INVALIDARG, "Bad bounds");
  };
  Reply reply = widget->Call("GetBounds");
  EXPECT_EQ(reply.status, E_INVALIDARG);
  EXPECT_EQ(reply.description, "Bad bounds");
  // Besides the reply, the description also lands in the calling thread's error info.
  EXPECT_EQ(TakeErrorInfo(), "Bad bounds");
  EXPECT_EQ(reply.values, (std::vector<Variant>{int32_t{0}, uint32_t{0}, std::string()}));
}

TEST_F(RemoteObjectTest, HandedOutObjectsAreReleasedOnceWhenTheLastReferenceGoes) {
  transport->script = [](const auto&) { return Answer({std::string("/com/example/Sample/obj/3")}); };
  {
    // Parent answers with a path, and the test expects it to come back as an object rather than as
    // text.
    Reply reply = widget->Get("Parent");
    ASSERT_EQ(reply.status, S_OK);
    Ref<IDispatch> parent = reply.values[0].as<Ref<IDispatch>>();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->InterfaceName(), "IWidget");
    auto remote = RefCast<RemoteObject>(parent);
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->path(), "/com/example/Sample/obj/3");
    // Several references now share the object: `parent`, `remote`, `copy` and the one inside the
    // reply.
    Ref<RemoteObject> copy = remote;
    // Dropping the reply's reference alone must not release anything, because the locals still
    // hold the object.
    reply = Reply();
    EXPECT_TRUE(transport->released.empty());
  }
  // Exactly one release, for obj/3, after all the references above have gone out of scope.
  EXPECT_EQ(transport->released, std::vector<std::string>{"/com/example/Sample/obj/3"});
}

TEST_F(RemoteObjectTest, TheNullObjectIsNeitherWrappedNorReleased) {
  // "/" is the null object on the wire; it must become Variant::NullObject and never reach
  // `released`.
  transport->script = [](const auto&) { return Answer({std::string("/")}); };
  {
    Reply reply = widget->Get("Parent");
    EXPECT_EQ(reply.values[0], Variant::NullObject());
  }
  EXPECT_TRUE(transport->released.empty());
}

TEST_F(RemoteObjectTest, UntypedObjectsTakeTheInterfaceTheServerDescribes) {
  auto list = RemoteObject::Make(transport, "/com/example/Sample/obj/4", "IWidgets", false);
  // The transport's `interfaces` map plays the server's description of obj/5. _NewEnum's result
  // takes its interface name from here.
  transport->interfaces["/com/example/Sample/obj/5"] = "IEnumVariant";
  transport->script = [](const auto&) { return Answer({std::string("/com/example/Sample/obj/5")}); };
  Reply reply = list->Get("_NewEnum");
  ASSERT_EQ(reply.status, S_OK);
  auto enumerator = reply.values[0].as<Ref<IDispatch>>();
  ASSERT_TRUE(enumerator);
  EXPECT_EQ(enumerator->InterfaceName(), "IEnumVariant");
}

TEST_F(RemoteObjectTest, ATransportFailureGivesZeroValues) {
  transport->script = [](const auto&) {
    Reply reply;
    reply.status = E_FAIL;
    reply.transportFailed = true;
    reply.description = "org.freedesktop.DBus.Error.NoReply: gone";
    // The script gives no values at all. Even so, the caller must see the zero value of Parent's
    // declared type, one null object.
    return reply;
  };
  Reply reply = widget->Get("Parent");
  EXPECT_TRUE(reply.transportFailed);
  EXPECT_EQ(reply.values, std::vector<Variant>{Variant::NullObject()});
}

}  // namespace
}  // namespace automation::client
