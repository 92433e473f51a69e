/*
 * Tests EventSink::Advise against a FakeTransport that answers Advise with cookie 3. The sink must
 * subscribe to signals before making its wire call and deliver only signals emitted from its
 * source's path. On destruction it must unadvise with that cookie and drop its handler. Events
 * reach either a callback taking the event name and values, or an in-process object implementing
 * the events interface. A refused Advise and an events interface the library does not know each
 * give a null sink and report the status.
 */
#include "automation/client/event_sink.h"

#include <gtest/gtest.h>

#include "Sample/Sample_interfaces.h"
#include "automation/object.h"
#include "sample_library.h"

namespace automation::client {
namespace {

using testing::Answer;

// The source's path; signals emitted from any other path must not reach the sink.
constexpr const char* kSourcePath = "/com/example/Sample/obj/8";

struct Seen {
  std::string event;
  std::vector<Variant> values;
  bool operator==(const Seen&) const = default;
};

// An in-process implementation of the sample events interface that records each event. The shade
// is stored as int32_t so it compares equal to the wire values emitted below.
class RecordingEvents final : public Object<sample::_ISampleEvents> {
 public:
  void Changed(int16_t index, sample::Shade shade) override {
    seen.push_back({"Changed", {index, int32_t{shade}}});
  }
  void Note(const std::string& text) override { seen.push_back({"Note", {text}}); }
  std::vector<Seen> seen;
};

class EventSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Advise returns cookie 3; every other call gets an empty successful reply.
    transport->script = [](const testing::FakeTransport::Call& call) {
      if (call.wireName == "Advise") return Answer({uint32_t{3}});
      return Answer({});
    };
  }
  std::shared_ptr<testing::FakeTransport> transport = testing::MakeSampleTransport();
  Ref<RemoteObject> source = RemoteObject::Make(transport, kSourcePath, "IWidgets", false);
};

TEST_F(EventSinkTest, SubscribesBeforeAdvisingAndUnadvisesWithItsCookie) {
  std::vector<Seen> seen;
  {
    auto sink = EventSink::Advise(source, "_ISampleEvents",
                                  [&](std::string_view event, const std::vector<Variant>& values) {
                                    seen.push_back({std::string(event), values});
                                  });
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->cookie(), 3u);
    // The transport notes how many wire calls had gone out when Subscribe ran. Zero means the
    // subscription came before Advise, so no early signal can be missed.
    EXPECT_EQ(transport->subscribedBeforeCalls, 0u) << "signals must be subscribed first";
    ASSERT_EQ(transport->calls.size(), 1u);
    EXPECT_EQ(transport->calls[0].interfaceName, "IConnectionPoint");
    EXPECT_EQ(transport->calls[0].path, kSourcePath);

    transport->Emit(kSourcePath, "Note", {std::string("hello")});
    // Emitted from a different path, so the expected list holds only the first note.
    transport->Emit("/com/example/Sample/obj/99", "Note", {std::string("other source")});
    EXPECT_EQ(seen, (std::vector<Seen>{{"Note", {std::string("hello")}}}));
  }
  // Leaving the scope destroyed the sink, which made exactly one more call: Unadvise with the
  // cookie from Advise.
  ASSERT_EQ(transport->calls.size(), 2u);
  EXPECT_EQ(transport->calls[1].wireName, "Unadvise");
  EXPECT_EQ(transport->calls[1].in, std::vector<Variant>{uint32_t{3}});
  EXPECT_TRUE(transport->handlers.empty());
  // The source's own reference is untouched by the second view of it.
  EXPECT_TRUE(transport->released.empty());
}

TEST_F(EventSinkTest, DeliversToAnInProcessImplementationOfTheEvents) {
  Ref<RecordingEvents> events = MakeRef<RecordingEvents>();
  auto sink = EventSink::Advise(source, "_ISampleEvents", Ref<IDispatch>(events));
  ASSERT_NE(sink, nullptr);
  transport->Emit(kSourcePath, "Changed", {int16_t{2}, int32_t{sample::shDark}});
  EXPECT_EQ(events->seen, (std::vector<Seen>{{"Changed", {int16_t{2}, int32_t{sample::shDark}}}}));
}

TEST_F(EventSinkTest, ARefusedAdviseLeavesNoSubscription) {
  // This replaces SetUp's script: every call is refused with CONNECT_E_ADVISELIMIT and the
  // description "full".
  transport->script = [](const auto&) { return Answer({uint32_t{0}}, CONNECT_E_ADVISELIMIT, "full"); };
  Status status = S_OK;
  std::string description;
  auto sink = EventSink::Advise(source, "_ISampleEvents", [](auto, const auto&) {}, &status,
                                &description);
  EXPECT_EQ(sink, nullptr);
  EXPECT_EQ(status, CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(description, "full");
  EXPECT_TRUE(transport->handlers.empty());
  // Only the refused Advise went out; with no cookie there is nothing to unadvise.
  EXPECT_EQ(transport->calls.size(), 1u) << "nothing to unadvise";
}

// The interface name is unknown to the library, so Advise is refused before any wire call is made.
TEST_F(EventSinkTest, UnknownEventsInterfaceIsRefused) {
  Status status = S_OK;
  auto sink = EventSink::Advise(source, "_INoEvents", [](auto, const auto&) {}, &status);
  EXPECT_EQ(sink, nullptr);
  EXPECT_EQ(status, CONNECT_E_CANNOTCONNECT);
  EXPECT_TRUE(transport->calls.empty());
}

}  // namespace
}  // namespace automation::client
