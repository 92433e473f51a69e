// The passthrough engine on the simulated codec's sound card: what the card
// captures comes out on playback, byte for byte, after the engine's latency.
// ALSA's file plugin in front of the card's playback keeps what the engine wrote.
#include "brvservice/pass_thru.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/simulated_card.h"

namespace brvservice {
namespace {

using namespace std::chrono_literals;

// Global environment that starts one simulated sound card for the whole test binary. It points
// ALSA at a generated config that puts a file plugin in front of the card's playback, so every
// byte the engine plays also lands in tap_.
class TappedCardEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<test_support::SimulatedCardServer>();
    ASSERT_TRUE(server_->ok());
    // The tap file and the generated config go in the same folder as the card's own config.
    const std::string dir = std::filesystem::path(server_->ConfigPath()).parent_path().string();
    tap_ = dir + "/played.raw";
    const std::string config = dir + "/tapped.conf";
    // The config first includes the card's config, then redefines the default device as an asym
    // pcm. Playback passes through a raw file plugin that writes tap_ before it reaches
    // "brivanor", while capture reads "brivanor" directly.
    std::ofstream(config) << "<" << server_->ConfigPath() << ">\n"
                          << "pcm.!default { type asym\n"
                          << "  playback.pcm { type file; slave.pcm \"brivanor\"; file \"" << tap_
                          << "\"; format \"raw\" }\n"
                          << "  capture.pcm \"brivanor\" }\n";
    ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  }
  void TearDown() override { server_.reset(); }
  static test_support::SimulatedCardServer& server() { return *server_; }
  static const std::string& tap() { return tap_; }

 private:
  // Static so that the tests, which have no handle on the environment object, reach the server and
  // the tap path through the accessors.
  static inline std::unique_ptr<test_support::SimulatedCardServer> server_;
  static inline std::string tap_;
};

// Registered at namespace scope, before main runs, so gtest sets the environment up before the
// first test and tears it down after the last.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TappedCardEnvironment);

struct CapturedLog : vexosrv::EngineLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  void Write(vexosrv::LogLevel, std::string_view message) override {
    std::lock_guard lock(mutex);
    lines.emplace_back(message);
  }
  // Counts lines equal to `line` as a whole, while Contains accepts any line that holds `part` as
  // a substring.
  int Count(const std::string& line) {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  bool Contains(const std::string& part) {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
  }
};

// Each thread of the process has an entry in /proc/self/task, so the count is the number of live
// threads.
size_t ThreadCount() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 1.5 s of 48 kHz 16-bit stereo that never repeats within a block and is never silent.
std::vector<uint8_t> KnownSignal() {
  std::vector<uint8_t> bytes(288000);
  // Each byte is 1 plus a value modulo 255, so it lies in 1..255 and can never be mistaken for the
  // zeros of the initial silence; 288000 bytes at 48000 × 2 × 2 = 192000 bytes per second make the
  // length.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(1 + (i * 131 + i / 251) % 255);
  return bytes;
}

TEST(PassThruCard, CapturedBytesArePlayedExactlyAfterTheSilenceOfTheOutputRing) {
  const std::vector<uint8_t> signal = KnownSignal();
  const std::string input = std::filesystem::path(TappedCardEnvironment::tap()).parent_path() / "signal.raw";
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(signal.data()), signal.size());
  // CaptureFile must answer with an empty string before the engine starts.
  ASSERT_EQ(TappedCardEnvironment::server().card().CaptureFile(input), "");

  CapturedLog log;
  const size_t threadsBefore = ThreadCount();
  {
    cPassThru engine{ServiceLog(&log)};
    engine.Start();
    ASSERT_TRUE(engine.initialised());
    EXPECT_TRUE(engine.formatAvailable(0));
    // Format index 0 gives 192000 bytes per second; a block is an eighth of that, 24000. The
    // capture ring is four blocks and the output ring two.
    EXPECT_EQ(engine.blockSize(), 24000u);
    EXPECT_EQ(engine.captureSize(), 96000u);
    EXPECT_EQ(engine.outputSize(), 48000u);
    EXPECT_EQ(log.Count("StartBuffers: Play Buffers"), 1);
    // A second Start on a running engine must not open the devices again, so InitDirectSound stays
    // logged once.
    engine.Start();  // already running: nothing happens
    EXPECT_EQ(log.Count("InitDirectSound"), 1);

    // 2.2 s leaves room for the 1.5 s signal plus the quarter second of the output ring; 12 blocks
    // of 24000 bytes are exactly the 288000 signal bytes.
    std::this_thread::sleep_for(2200ms);
    EXPECT_GE(engine.blocksCopied(), 12u);
    engine.Stop();
    EXPECT_FALSE(engine.initialised());
    EXPECT_FALSE(engine.threadRunning());
    // Each Stop logs "Stop", but only the first one frees the devices.
    engine.Stop();  // stopped already: only the trace
    EXPECT_EQ(log.Count("Stop"), 2);
    EXPECT_EQ(log.Count("FreeDirectSound"), 1);
  }
  // All threads the engine started must have ended once it is destroyed.
  EXPECT_EQ(ThreadCount(), threadsBefore);

  const std::vector<uint8_t> played = ReadFile(TappedCardEnvironment::tap());
  // 48000 bytes is outputSize(), a quarter second at 192000 bytes per second, played as zeros
  // before the first captured byte.
  const size_t latency = 48000;  // the output ring, cleared to silence at the start
  ASSERT_GE(played.size(), latency + signal.size());
  EXPECT_TRUE(std::all_of(played.begin(), played.begin() + latency, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(signal.begin(), signal.end(), played.begin() + latency));
  for (const char* trace : {"InitDirectSound", "ScanAvailableInputFormats", "GetWaveFormatFromIndex",
                            "SetBufferFormats", "CreateOutputBuffer", "RestoreBuffer"}) {
    EXPECT_GE(log.Count(trace), 1) << trace;
  }
}

TEST(PassThruCard, ACaptureDeviceThatGoesAwayStopsTheEngineAndSaysSo) {
  CapturedLog log;
  cPassThru engine{ServiceLog(&log)};
  engine.Start();
  ASSERT_TRUE(engine.initialised());
  std::this_thread::sleep_for(300ms);
  // On "stop" the simulated card stops answering; the loop then gives the engine up to 3 s (300 ×
  // 10 ms) to log that the device went away.
  ASSERT_EQ(TappedCardEnvironment::server().Control("stop"), "not answering\n");
  for (int i = 0; i < 300 && !log.Contains("device went away"); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(log.Contains("passthrough stopped: the "));
  engine.Stop();
  EXPECT_FALSE(engine.threadRunning());
  // Every test in the binary shares the same card, so it is set answering again before the next
  // test.
  TappedCardEnvironment::server().Control("resume");
}

TEST(PassThruCard, WithoutADeviceStartFailsAndStopHasNothingToFree) {
  CapturedLog log;
  // Both device names are ones the generated config does not define; Start must then leave no
  // thread behind, and Stop must log no FreeDirectSound.
  cPassThru engine{ServiceLog(&log), "no_such_device", "no_such_device"};
  engine.Start();
  EXPECT_FALSE(engine.initialised());
  EXPECT_FALSE(engine.threadRunning());
  engine.Stop();
  EXPECT_EQ(log.Count("FreeDirectSound"), 0);
}

}  // namespace
}  // namespace brvservice
