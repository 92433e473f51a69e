/*
 * Tests how Connection::Attach obtains a remote object by program name over a scripted
 * FakeTransport: it asks the class factory for a running object first, and creates one only when
 * that status is not S_OK and the bus itself answered. Each case scripts the replies, runs Attach,
 * and compares the wire calls recorded and the object or description returned. A second test
 * checks that leaving the scope holding the connection and the attached object releases that
 * object's path exactly once.
 */
#include "automation/client/connection.h"

#include <gtest/gtest.h>

#include "sample_library.h"

namespace automation::client {
namespace {

using testing::Answer;

// The status scripted for GetActiveObject, whether the bus call itself fails, the wire calls
// expected in order, and Attach's expected result.
struct AttachCase {
  const char* what;
  Status active;           // GetActiveObject's answer
  bool unreachable;        // the bus call itself fails
  std::vector<std::string> expectedCalls;
  Status expected;
};

TEST(ConnectionTest, AttachUsesTheRunningObjectElseCreatesIt) {
  const std::vector<AttachCase> cases = {
      {"running", S_OK, false, {"GetActiveObject"}, S_OK},
      {"not running", MK_E_UNAVAILABLE, false, {"GetActiveObject", "CreateInstance"}, S_OK},
      {"no server", E_FAIL, true, {"GetActiveObject"}, E_FAIL},
  };
  for (const AttachCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh transport for each case, so one case's recorded calls never count toward the next.
    auto transport = testing::MakeSampleTransport();
    transport->script = [&](const testing::FakeTransport::Call& call) {
      Reply reply;
      // A transport failure, as opposed to a status from the server, ends Attach right after
      // GetActiveObject. The description must then say the server cannot be reached.
      if (call.wireName == "GetActiveObject" && c.unreachable) {
        reply.status = E_FAIL;
        reply.transportFailed = true;
        reply.description = "org.freedesktop.DBus.Error.ServiceUnknown: nobody";
        return reply;
      }
      // The "not running" case answers GetActiveObject with MK_E_UNAVAILABLE. Attach must follow
      // it with CreateInstance, which the line below answers with the widget's path.
      if (call.wireName == "GetActiveObject" && c.active != S_OK) {
        return Answer({std::string("/")}, c.active, "Operation unavailable");
      }
      return Answer({std::string("/com/example/Sample/Widget")});
    };
    Connection connection(transport);
    Ref<RemoteObject> widget;
    std::string description;
    EXPECT_EQ(connection.Attach("Sample.Widget", &widget, &description), c.expected);
    std::vector<std::string> calls;
    for (const auto& call : transport->calls) {
      calls.push_back(call.wireName);
      // Every call, whichever it is, goes to the factory's path and interface with the program
      // name as its only argument.
      EXPECT_EQ(call.path, "/com/example/Sample");
      EXPECT_EQ(call.interfaceName, "ClassFactory");
      EXPECT_EQ(call.in, std::vector<Variant>{std::string("Sample.Widget")});
    }
    EXPECT_EQ(calls, c.expectedCalls);
    if (c.expected == S_OK) {
      ASSERT_TRUE(widget);
      EXPECT_EQ(widget->InterfaceName(), "IWidget");
      EXPECT_EQ(widget->path(), "/com/example/Sample/Widget");
    } else {
      EXPECT_FALSE(widget);
      EXPECT_NE(description.find("cannot be reached"), std::string::npos) << description;
    }
  }
}

TEST(ConnectionTest, TheAttachedObjectHandsBackItsReference) {
  auto transport = testing::MakeSampleTransport();
  transport->script = [](const auto&) { return Answer({std::string("/com/example/Sample/Widget")}); };
  {
    Connection connection(transport);
    Ref<RemoteObject> widget;
    ASSERT_EQ(connection.Attach("Sample.Widget", &widget, nullptr), S_OK);
  }
  // The single release is for the object Attach returned.
  EXPECT_EQ(transport->released, std::vector<std::string>{"/com/example/Sample/Widget"});
}

}  // namespace
}  // namespace automation::client
