// The event source: cookies, list growth, connection statuses and delivery order.
#include "VexoSrv/core/vexosrv_cp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VexoSrv/core/engine_context.h"
#include "VexoSrv/hardware/codec.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "tests/support/status_assertions.h"

namespace vexosrv {
namespace {

using automation::CONNECT_E_CANNOTCONNECT;
using automation::CONNECT_E_NOCONNECTION;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;

// Writes "<name>:<event>" into a shared journal, so the order across sinks shows.
class JournalSink final : public automation::Object<_IVexoSrvCPEvents> {
 public:
  // journal is shared by every sink in a test, so its entries show the delivery order across
  // sinks.
  JournalSink(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
  void JackChange(int16_t c, int16_t j, JackSense d) override {
    Note("JackChange " + std::to_string(c) + "/" + std::to_string(j) + "/" + std::to_string(d));
  }
  void TraceMessage(const std::string& m) override { Note("TraceMessage " + m); }
  void SettingsChanged(int32_t f) override { Note("SettingsChanged " + std::to_string(f)); }
  void Terminated(eTerminated r) override { Note("Terminated " + std::to_string(r)); }
  void SignalAlert(eAlertType t, int32_t, int32_t, const std::string& m) override {
    Note("SignalAlert " + std::to_string(t) + " " + m);
  }
  std::function<void()> onEvent;  // runs inside the delivery

 private:
  // Records the event first and then runs onEvent, so a callback finds its own entry already
  // written.
  void Note(const std::string& what) {
    journal_->push_back(name_ + ":" + what);
    if (onEvent) onEvent();
  }
  std::string name_;
  std::vector<std::string>* journal_;
};

class VexoSrvCPTest : public ::testing::Test {
 protected:
  Ref<JournalSink> Sink(const std::string& name) { return MakeRef<JournalSink>(name, &journal); }
  // Returns the cookie; a failed advise is reported by the EXPECT and returns 0.
  uint32_t Advise(const Ref<JournalSink>& sink) {
    uint32_t cookie = 0;
    EXPECT_EQ(cp->AdviseSink(sink.get(), &cookie), S_OK);
    return cookie;
  }
  Ref<VexoSrvCP> cp = MakeRef<VexoSrvCP>();
  std::vector<std::string> journal;
};

TEST_F(VexoSrvCPTest, EverySendSucceedsWithoutSubscribers) {
  // With no subscriber every send returns S_OK, and the list stays at size 0.
  EXPECT_EQ(cp->SendJackChange(0, 1, static_cast<JackSense>(2)), S_OK);
  EXPECT_EQ(cp->SendTraceMessage("x"), S_OK);
  EXPECT_EQ(cp->SendSettingsChanged(0), S_OK);
  EXPECT_EQ(cp->SendTerminated(kDriverTerminated), S_OK);
  EXPECT_EQ(cp->SendSignalAlert(kTestAlert, 0, 1, "t"), S_OK);
  EXPECT_EQ(cp->ListSize(), 0u);
}

TEST_F(VexoSrvCPTest, FreedCookieIsReusedAndDeliveryFollowsListOrder) {
  auto a = Sink("a"), b = Sink("b"), c = Sink("c"), d = Sink("d");
  EXPECT_EQ(Advise(a), 1u);
  EXPECT_EQ(Advise(b), 2u);
  EXPECT_EQ(Advise(c), 3u);
  EXPECT_EQ(cp->UnadviseSink(2), S_OK);
  // A cookie is its list position plus one; freeing cookie 2 opens position 1, which d takes.
  EXPECT_EQ(Advise(d), 2u) << "the second's cookie goes to the fourth";
  EXPECT_EQ(cp->SendJackChange(0, 3, static_cast<JackSense>(8)), S_OK);
  // Delivery walks the list by position, so d in slot 2 hears the event before c in slot 3.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:JackChange 0/3/8", "d:JackChange 0/3/8", "c:JackChange 0/3/8"}));
}

TEST_F(VexoSrvCPTest, ListHoldsOneThenGrowsToFourThenDoubles) {
  std::vector<Ref<JournalSink>> sinks;
  struct Step {
    uint32_t cookie;
    size_t listSize;
  } steps[] = {{1, 1}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}};
  uint32_t next = 1;
  for (const Step& s : steps) {
    // Advises every cookie up to s.cookie, so each size is checked right after that cookie's
    // subscriber joins.
    while (next <= s.cookie) {
      sinks.push_back(Sink("s" + std::to_string(next)));
      EXPECT_EQ(Advise(sinks.back()), next);
      ++next;
    }
    EXPECT_EQ(cp->ListSize(), s.listSize) << "after cookie " << s.cookie;
  }
  EXPECT_EQ(cp->SubscriberCount(), 9u);
}

TEST_F(VexoSrvCPTest, UnadviseStatuses) {
  auto a = Sink("a");
  // With no list there is no cookie to find, not even 1.
  EXPECT_EQ(cp->UnadviseSink(1), CONNECT_E_NOCONNECTION) << "empty list";
  EXPECT_EQ(Advise(a), 1u);
  EXPECT_EQ(a->RefCount(), 2u) << "the event source holds one reference";
  // Cookie 0 and cookies past the end of the list are refused.
  EXPECT_EQ(cp->UnadviseSink(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(cp->UnadviseSink(2), CONNECT_E_NOCONNECTION);
  // Unadvising releases the event source's reference.
  EXPECT_EQ(cp->UnadviseSink(1), S_OK);
  EXPECT_EQ(a->RefCount(), 1u);
  EXPECT_EQ(cp->ListSize(), 0u) << "the single entry's removal empties the list";
  EXPECT_EQ(cp->UnadviseSink(1), CONNECT_E_NOCONNECTION);

  auto b = Sink("b"), c = Sink("c");
  // a takes cookie 1 again, b grows the list to 4 entries, and c takes cookie 3.
  Advise(a);
  Advise(b);
  Advise(c);
  EXPECT_EQ(cp->UnadviseSink(2), S_OK);
  EXPECT_EQ(cp->UnadviseSink(2), S_OK) << "an already free entry";
  // Any cookie inside the list succeeds, whether its entry is in use or not; only cookie 5, past
  // the 4 entries, is refused.
  EXPECT_EQ(cp->UnadviseSink(4), S_OK) << "an entry never used, inside the list";
  EXPECT_EQ(cp->UnadviseSink(5), CONNECT_E_NOCONNECTION);
}

TEST_F(VexoSrvCPTest, SinkWithoutTheEventsInterfaceCannotConnect) {
  // Codec does not implement _IVexoSrvCPEvents.
  auto codec = MakeRef<Codec>(std::make_shared<EngineContext>(nullptr));
  uint32_t cookie = 7;
  EXPECT_EQ(cp->AdviseSink(codec.get(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cp->AdviseSink(nullptr, &cookie), CONNECT_E_CANNOTCONNECT);
  // The refused object keeps only the test's own reference.
  EXPECT_EQ(codec->RefCount(), 1u) << "nothing held";
  EXPECT_EQ(cp->ListSize(), 0u);
}

TEST_F(VexoSrvCPTest, SinkThatLeavesDuringDeliveryIsSafeAndOthersStillHearIt) {
  auto a = Sink("a"), b = Sink("b"), c = Sink("c");
  Advise(a);
  const uint32_t cookieB = Advise(b);
  Advise(c);
  JournalSink* raw = b.get();
  // b unadvises itself while its own event is being delivered.
  b->onEvent = [&] { EXPECT_EQ(cp->UnadviseSink(cookieB), S_OK); };
  // So the unadvise in b's callback takes away the listed reference while b's method is still
  // running.
  b.reset();  // only the event source holds b now
  EXPECT_SUCCEEDED(cp->SendTerminated(kDriverTerminated));
  // c still hears the event even though b left in the middle of the walk.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Terminated 1", "b:Terminated 1", "c:Terminated 1"}));
  (void)raw;
  journal.clear();
  EXPECT_SUCCEEDED(cp->SendSettingsChanged(0));
  // b no longer gets later events.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:SettingsChanged 0", "c:SettingsChanged 0"}));
}

TEST_F(VexoSrvCPTest, SingleSubscriberThatAddsAnotherDuringDeliveryKeepsTheLoopSound) {
  auto a = Sink("a"), late = Sink("late");
  Advise(a);
  bool added = false;
  // a adds late only from inside its first callback, while the list still has its single entry.
  a->onEvent = [&] {
    if (added) return;
    added = true;
    Advise(late);  // the list grows from its single entry while it is being walked
  };
  EXPECT_SUCCEEDED(cp->SendTraceMessage("hi"));
  // late, added during the walk, does not get the event that was already under way.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:TraceMessage hi"}));
  journal.clear();
  EXPECT_SUCCEEDED(cp->SendTraceMessage("again"));
  // From the next send on, late hears each event after a.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:TraceMessage again", "late:TraceMessage again"}));
}

}  // namespace
}  // namespace vexosrv
