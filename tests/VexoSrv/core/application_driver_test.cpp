// The polling tick's driver watch, docking, and register access through the driver.
#include <gtest/gtest.h>

#include "VexoSrv/core/event_log.h"
#include "VexoSrv/hardware/codec_registers.h"
#include "automation/status.h"
#include "simulator/codec_ids.h"
#include "tests/VexoSrv/core/application_test_env.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

// The driver's events among everything the clients were sent: the jacks'
// changes that a tick also reports (empty sockets found, sockets that read
// empty while the driver is gone) are another matter.
std::vector<std::string> DriverEvents(const std::vector<std::string>& events) {
  // Keeps only strings that begin with "Terminated", since rfind at position 0 tests for a prefix.
  // The jack events a tick also sends then do not disturb the comparison.
  std::vector<std::string> out;
  for (const auto& e : events) {
    if (e.rfind("Terminated", 0) == 0) out.push_back(e);
  }
  return out;
}

using automation::S_OK;

TEST_F(ApplicationTest, OneTerminatedPerDriverLossAndPerReturn) {
  UseBoard({});
  auto app = InitApp();
  struct Step {
    const char* action;  // "stop", "resume" or "" (nothing changes)
    int ticks;
    std::vector<std::string> events;
    bool present;
  } steps[] = {
      {"", 3, {}, true},
      {"stop", 4, {"Terminated 1"}, false},
      {"", 2, {}, false},
      {"resume", 3, {"Terminated 2"}, true},
      {"stop", 1, {"Terminated 1"}, false},
      {"resume", 1, {"Terminated 2"}, true},
  };
  // Each step clears the sink first, so its events are those of this step alone. The table shows
  // one event per change of driver presence however many ticks follow: "Terminated 1" when the
  // driver is lost, "Terminated 2" when it returns, and nothing on the idle ticks between.
  for (const Step& s : steps) {
    sink_->events.clear();
    if (std::string(s.action) == "stop") simulated_->Stop();
    if (std::string(s.action) == "resume") simulated_->Resume();
    for (int i = 0; i < s.ticks; ++i) app->Tick();
    EXPECT_EQ(DriverEvents(sink_->events), s.events) << s.action;
    EXPECT_EQ(app->driverPresent(), s.present) << s.action;
  }
}

TEST_F(ApplicationTest, TickIsIdleBeforeInitAndWhilePollingIsOff) {
  UseBoard({});
  auto app = MakeApp();
  // Before Init a tick sends no driver request at all.
  app->Tick();
  EXPECT_TRUE(recorder_->sent.empty()) << "no driver request before Init";
  ASSERT_EQ(app->Init(), S_OK);
  Subscribe(*app);
  // A polling period of 0 makes the tick idle: with the driver stopped it sends nothing and raises
  // no event. Setting 100 again lets the next tick notice the loss and send "Terminated 1".
  EXPECT_SUCCEEDED(app->put_PollingPeriod(0));
  simulated_->Stop();
  const size_t before = recorder_->sent.size();
  app->Tick();
  EXPECT_EQ(recorder_->sent.size(), before);
  EXPECT_TRUE(sink_->events.empty());
  EXPECT_SUCCEEDED(app->put_PollingPeriod(100));
  app->Tick();
  EXPECT_EQ(DriverEvents(sink_->events), std::vector<std::string>{"Terminated 1"});
}

TEST_F(ApplicationTest, DriverPresentAsksNowAndSendsNoEvent) {
  UseBoard({});
  auto app = InitApp();
  int32_t present = -1;
  simulated_->Stop();
  // get_DriverPresent asks the driver on each call and answers 0 or 1. Unlike a tick, it sends no
  // event to subscribers.
  EXPECT_EQ(app->get_DriverPresent(&present), S_OK);
  EXPECT_EQ(present, 0);
  simulated_->Resume();
  EXPECT_EQ(app->get_DriverPresent(&present), S_OK);
  EXPECT_EQ(present, 1);
  EXPECT_TRUE(sink_->events.empty());
}

TEST_F(ApplicationTest, DockPresentAndMJSenseReadTheBiosWord) {
  UseBoard({"docking"});
  auto app = MakeApp();
  struct Case {
    bool docked;
    int32_t dockPresent;
    int16_t word;
  } cases[] = {{true, 1, 0x0400}, {false, 0, 0}};
  // Docked gives DockPresent 1 and bit 0x0400 of the MJSense word set; undocked gives 0 and the
  // bit clear.
  for (const Case& c : cases) {
    simulated_->SetDocked(c.docked);
    int32_t present = -1;
    int16_t word = -1;
    EXPECT_EQ(app->get_DockPresent(&present), S_OK);
    EXPECT_EQ(present, c.dockPresent);
    EXPECT_EQ(app->get_MJSense(&word), S_OK);
    EXPECT_EQ(word & 0x0400, c.word);
  }
  simulated_->SetDocked(true);
  simulated_->Stop();
  int32_t present = -1;
  const automation::Status status = app->get_DockPresent(&present);
  // With the driver stopped, the status is positive, the driver channel's error number rather than
  // an automation failure code. present is set to 0 and dockPresent() reads false though the
  // simulator is still docked.
  EXPECT_GT(status, 0) << "the driver channel's error number";
  EXPECT_EQ(present, 0);
  EXPECT_FALSE(app->dockPresent());
}

TEST_F(ApplicationTest, VendorUnlockMatchesTheCodec) {
  EXPECT_EQ(kVendorUnlockValue, kdrv22a_sim::kVendorUnlockValue);
}

TEST_F(ApplicationTest, MaskedAccessUnlocksVendorRegistersAndPassesTheExtraFlagOnlyWhereAllowed) {
  UseBoard({});
  auto app = InitApp();
  struct Case {
    uint32_t pageRegister;
    bool unlock;
    bool extraFlag;
  } cases[] = {
      {0x064, true, true}, {0x066, true, true}, {0x068, true, true}, {0x06E, true, true},
      {0x06A, true, false}, {0x074, true, false}, {0x026, false, false}, {0x166, false, false},
  };
  // 0x064, 0x066, 0x068, 0x06E, 0x06A and 0x074 are preceded by the vendor unlock, but only the
  // first four keep kPagedExtraWrite on their write. 0x026 and page 1's 0x166 get neither.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageRegister);
    recorder_->sent.clear();
    // Writes 1 into bits 3..3 and asks for the extra flag; the cases show that the flag is dropped
    // where it is not allowed.
    app->registers().MaskedWrite(0, c.pageRegister, 1, 3, 3, true);
    const auto blocks = recorder_->PagedRequests();
    size_t i = 0;
    if (c.unlock) {
      ASSERT_GE(blocks.size(), 2u);
      // The unlock is two page-0 writes of kVendorUnlockValue, to 0x70 and then 0x76, neither
      // carrying the extra flag.
      for (uint8_t reg : {0x70, 0x76}) {
        EXPECT_EQ(blocks[i].direction, driver::kPagedWrite);
        EXPECT_EQ(blocks[i].registerByte, driver::RegisterByte(reg));
        EXPECT_EQ(driver::PageOf(blocks[i].flags), 0);
        EXPECT_EQ(blocks[i].value, kVendorUnlockValue);
        EXPECT_EQ(blocks[i].flags & driver::kPagedExtraWrite, 0);
        ++i;
      }
    }
    // The masked write itself is a read, the modified write, and a read back. For example, 0x166
    // splits into page 1 and register byte 0x66.
    ASSERT_EQ(blocks.size(), i + 3) << "read, write, read back";
    EXPECT_EQ(blocks[i].direction, driver::kPagedRead);
    const auto& write = blocks[i + 1];
    EXPECT_EQ(write.direction, driver::kPagedWrite);
    EXPECT_EQ(driver::PageOf(write.flags), c.pageRegister >> 8);
    EXPECT_EQ(write.registerByte, driver::RegisterByte(c.pageRegister & 0xFF));
    EXPECT_EQ((write.flags & driver::kPagedExtraWrite) != 0, c.extraFlag);
    EXPECT_EQ(blocks[i + 2].direction, driver::kPagedRead);
  }
}

TEST_F(ApplicationTest, MaskedWriteChangesOnlyItsFieldAndReadsItBack) {
  UseBoard({});
  auto app = InitApp();
  // 0x02 (master volume) is plain read/write on the simulated codec.
  app->registers().WritePaged(0, 0, 0x02, 0xA5A5, false);
  struct Case {
    uint16_t value;
    int lo, hi;
    uint16_t after;
    uint16_t field;
  } cases[] = {
      {0x0, 0, 3, 0xA5A0, 0x0},   {0xF, 12, 15, 0xF5A0, 0xF}, {0x3, 4, 5, 0xF5B0, 0x3},
      {0xFF, 4, 5, 0xF5B0, 0x3},  // bits above the field are dropped
      {0x1234, 0, 15, 0x1234, 0x1234},
  };
  // From 0xA5A5: 0 into bits 0..3 gives 0xA5A0, and 0xF into bits 12..15 gives 0xF5A0. 0x3 into
  // bits 4..5 turns the nibble 0xA (1010) into 0xB (1011), giving 0xF5B0. MaskedRead returns the
  // field shifted down to bit 0.
  for (const Case& c : cases) {
    EXPECT_EQ(app->registers().MaskedWrite(0, 0x02, c.value, c.lo, c.hi, false), c.after);
    EXPECT_EQ(app->registers().MaskedRead(0, 0x02, c.lo, c.hi), c.field);
  }
  // A vendor register takes the write only after the unlock.
  EXPECT_EQ(app->registers().MaskedWrite(0, 0x06A, 0x5, 0, 3, false) & 0xF, 0x5);
}

TEST_F(ApplicationTest, PagedAccessWithoutDriverOrDockDoesNothingAndLogsWhy) {
  UseBoard({"docking"});
  auto app = InitApp();  // undocked: codec 1 is the disconnected dock codec
  ASSERT_TRUE(app->eventLog() != nullptr);
  const EventLog& log = *app->eventLog();
  // Reads the entry just before writePosition, wrapping around the log. With writePosition 0 and
  // size n it gives entry n-1.
  auto last = [&] { return log.at((log.writePosition() + log.size() - 1) % log.size()); };

  recorder_->sent.clear();
  // Codec 1 is the undocked dock codec, so its read and write both give 0 and the log records why.
  EXPECT_EQ(app->registers().ReadPaged(1, 0, 0x7E), 0);
  EXPECT_EQ(app->registers().WritePaged(1, 0, 0x02, 0x1F1F, false), 0);
  EXPECT_EQ(last().logId, logID_endWritePagedRegister);
  EXPECT_EQ(last().arg4, 1) << "dock absent";

  simulated_->Stop();
  app->Tick();  // the driver check notices
  recorder_->sent.clear();
  // After the tick has seen the driver gone, paged access to codec 0 returns 0 and logs arg4 2,
  // and the loop below checks that no paged read or write request was sent.
  EXPECT_EQ(app->registers().ReadPaged(0, 0, 0x7C), 0);
  EXPECT_EQ(last().logId, logID_endReadPagedRegister);
  EXPECT_EQ(app->registers().WritePaged(0, 0, 0x02, 0x1F1F, false), 0);
  EXPECT_EQ(last().arg4, 2) << "no driver";
  for (const SentRequest& r : recorder_->sent) {
    EXPECT_NE(r.code, driver::IOCTL_READ_PAGED_REGISTER);
    EXPECT_NE(r.code, driver::IOCTL_WRITE_PAGED_REGISTER);
  }

  simulated_->Resume();
  app->Tick();
  // With the driver back, 0x7C reads kBrivanor, and on a successful read the log's arg4 holds the
  // value read rather than a reason code.
  EXPECT_EQ(app->registers().ReadPaged(0, 0, 0x7C), kdrv22a_sim::kBrivanor);
  EXPECT_EQ(last().logId, logID_endReadPagedRegister);
  EXPECT_EQ(last().arg4, kdrv22a_sim::kBrivanor);
  EXPECT_EQ(app->registers().WritePaged(0, 0, 0x7C, 0, false), kdrv22a_sim::kBrivanor) << "read-only: reads back";
  simulated_->Stop();  // the flag is still set: the request is sent and fails
  EXPECT_EQ(app->registers().WritePaged(0, 0, 0x02, 0, false), 0);
  EXPECT_EQ(last().arg4, 3) << "request failed";
}

TEST_F(ApplicationTest, JackChangeAndTraceReachSubscribers) {
  UseBoard({});
  auto app = InitApp();
  // SendJackChange, Trace and RestoreUserSettings each reach the subscriber as one event, in call
  // order. The jack sense 8 is passed through as its number.
  app->SendJackChange(0, 2, static_cast<JackSense>(8));
  EXPECT_EQ(app->Trace("hello"), S_OK);
  EXPECT_EQ(app->RestoreUserSettings(), S_OK);
  EXPECT_EQ(sink_->events,
            (std::vector<std::string>{"JackChange 0 2 8", "TraceMessage hello", "SettingsChanged 0"}));
}

}  // namespace
}  // namespace vexosrv::testing
