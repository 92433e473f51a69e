/*
 * Tests cService with a fake engine and fake hooks. notify records each status report and returns
 * a fixed answer, loadVexoSrv counts loads, and sleep runs 50 times faster. ServiceEntry reports
 * start, running and stop states through notify and runs the body until StopControl. Body alone,
 * in console mode, serves BrvPipe and passes only exact command texts to the engine through
 * CommandCallback. A negative notify answer such as -EPERM is taken as a refused report: it
 * becomes LastError and an error log line, and ends the entry.
 */
#include "brvservice/service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace brvservice {
namespace {

using namespace std::chrono_literals;

// Only counts calls; atomic because the pipe callback calls it from the serving thread while the
// test reads the counts.
struct FakeEngine : PassThruEngine {
  std::atomic<int> starts{0}, stops{0};
  void Start() override { ++starts; }
  void Stop() override { ++stops; }
};

struct CapturedLog : vexosrv::EngineLog {
  std::mutex mutex;
  std::vector<std::pair<vexosrv::LogLevel, std::string>> lines;
  void Write(vexosrv::LogLevel level, std::string_view message) override {
    std::lock_guard lock(mutex);
    lines.emplace_back(level, std::string(message));
  }
  // Returns the messages logged at `level`, in the order they were written.
  std::vector<std::string> At(vexosrv::LogLevel level) {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (auto& [l, m] : lines) {
      if (l == level) out.push_back(m);
    }
    return out;
  }
};

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stop routine finds no service manager: no bus here.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    out_ = std::tmpfile();
  }
  void TearDown() override { std::fclose(out_); }

  ServiceContext Context(int answer = 1) {
    ServiceContext context;
    context.out = out_;
    context.log = ServiceLog(&log_);
    context.engine = &engine_;
    // Every status report is recorded, and `answer` is handed back as the manager's reply; a
    // negative answer such as -EPERM is what the service treats as a refusal.
    context.notify = [this, answer](const std::string& text) {
      std::lock_guard lock(mutex_);
      notified_.push_back(text);
      return answer;
    };
    context.loadVexoSrv = [this] { ++loads_; };
    // Each wait is cut 50-fold: a 3000 ms request sleeps 60 ms here.
    context.sleep = [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms / 50)); };
    context.unitFolder = runtime_.path() / "units";
    return context;
  }
  // Polls up to 500 times 10 ms, about 5 s, for an exact match among the reports so far.
  bool WaitNotified(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        for (const auto& n : notified_) {
          if (n == text) return true;
        }
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  std::vector<std::string> Notified() {
    std::lock_guard lock(mutex_);
    return notified_;
  }
  // A client needs nothing from the fixture, hence static and a null log; an ASSERT inside this
  // helper ends only the helper, not the test.
  static void Send(const std::string& bytes) {
    cNamedPipe client(ServiceLog(nullptr));
    ASSERT_EQ(client.Init("BrvPipe", false, nullptr, nullptr), cNamedPipe::kOk);
    ASSERT_EQ(client.Write(bytes.data(), bytes.size()), cNamedPipe::kOk);
  }

  test_support::TempDir runtime_{"brvservice-"};
  std::FILE* out_ = nullptr;
  CapturedLog log_;
  FakeEngine engine_;
  std::mutex mutex_;
  std::vector<std::string> notified_;
  std::atomic<int> loads_{0};
};

TEST_F(ServiceTest, UnderTheManagerItReportsEachStateAndStopsOnTheStopControl) {
  cService service(Context());
  std::thread entry([&] { service.ServiceEntry(); });
  ASSERT_TRUE(WaitNotified("READY=1\nSTATUS=running"));
  // The time from StopControl until ServiceEntry returns must stay under 2 s.
  const auto started = std::chrono::steady_clock::now();
  service.StopControl();
  entry.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  // Checkpoints 1 and 2 come while starting and 3 while stopping; EXTEND_TIMEOUT_USEC 3000000 is
  // the 3000 ms wait hint in microseconds.
  EXPECT_EQ(Notified(), (std::vector<std::string>{
                            "STATUS=start pending (checkpoint 1, wait hint 3000 ms)\nEXTEND_TIMEOUT_USEC=3000000",
                            "STATUS=start pending (checkpoint 2, wait hint 3000 ms)\nEXTEND_TIMEOUT_USEC=3000000",
                            "READY=1\nSTATUS=running",
                            "STOPPING=1\nSTATUS=stop pending (checkpoint 3)",
                            "STATUS=stopped",
                        }));
  EXPECT_EQ(service.LastError(), 0u);
  EXPECT_EQ(loads_, 1);
  EXPECT_TRUE(log_.At(vexosrv::LogLevel::kError).empty());
  EXPECT_FALSE(service.Running());
}

TEST_F(ServiceTest, AStatusTheManagerRefusesIsAnEventAndTheBodyNeverRuns) {
  cService service(Context(-EPERM));
  service.ServiceEntry();
  // The refused first report ends the entry before loadVexoSrv is ever called.
  EXPECT_EQ(loads_, 0);
  EXPECT_EQ(service.LastError(), static_cast<unsigned>(EPERM));
  const auto events = log_.At(vexosrv::LogLevel::kError);
  ASSERT_FALSE(events.empty());
  // EPERM is errno 1, the number shown after the tab and in the ERRNO field below.
  EXPECT_EQ(events[0], "BrvService error:\t1: SetServiceStatus");
  // The stopped report carries the error as the service's exit code.
  EXPECT_EQ(Notified().back(), "STATUS=stopped\nERRNO=1");
}

TEST_F(ServiceTest, ConsoleModeReportsNothingAndServesThePipe) {
  cService service(Context(-EPERM));
  // Console mode sends no reports, so the -EPERM answer that ended the previous test never comes
  // into play.
  service.SetConsoleMode(true);
  std::thread body([&] { service.Body(); });
  // Body opens the pipe on its own thread; the loop waits up to 5 s for the socket file before
  // sending.
  for (int i = 0; i < 500 && !std::filesystem::exists(runtime_.path() / "BrvPipe"); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  Send("-startpassthru");
  Send("-startpassthru");
  Send("-stoppassthru");
  // Messages reach the engine asynchronously, so the test waits for the stop before Stop ends the
  // body.
  for (int i = 0; i < 500 && engine_.stops == 0; ++i) std::this_thread::sleep_for(10ms);
  service.Stop();
  body.join();
  EXPECT_EQ(engine_.starts, 2);  // the engine itself ignores a second start
  EXPECT_EQ(engine_.stops, 1);
  EXPECT_TRUE(Notified().empty());
  EXPECT_TRUE(log_.At(vexosrv::LogLevel::kError).empty());
  // Ending the body closes the pipe, and that removes its socket file.
  EXPECT_FALSE(std::filesystem::exists(runtime_.path() / "BrvPipe"));
}

TEST_F(ServiceTest, OnlyTheExactCommandTextsReachTheEngine) {
  cService service(Context());
  struct Case {
    std::string message;
    int starts, stops;
  };
  const Case cases[] = {
      {"-startpassthru", 1, 0},
      {std::string("-startpassthru\0trailing", 23), 1, 0},  // the text ends at the first zero byte
      {"-stoppassthru", 0, 1},
      {"-StartPassThru", 0, 0},
      {"/startpassthru", 0, 0},
      {"-startpassthru ", 0, 0},
      {"-start", 0, 0},
      {std::string(4095, 'x'), 0, 0},
      {std::string("\0-startpassthru", 15), 0, 0},
  };
  for (const Case& c : cases) {
    engine_.starts = engine_.stops = 0;
    std::string buffer = c.message;
    // The pipe hands over text followed by a zero byte, so the buffer gets one byte past the size
    // passed in.
    buffer.push_back('\0');
    // The callback returns 0 for every case, whether the text was a command or not.
    EXPECT_EQ(cService::CommandCallback(&service, buffer.data(), c.message.size()), 0);
    EXPECT_EQ(engine_.starts, c.starts) << c.message.substr(0, 20);
    EXPECT_EQ(engine_.stops, c.stops) << c.message.substr(0, 20);
  }
}

}  // namespace
}  // namespace brvservice
