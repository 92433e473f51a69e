// The wake-up silence: which device it plays on, what it plays, and how long
// it waits for the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "audio/wake_up_silence.h"

namespace audio {
namespace {

// One row of the device-choice table: a test name, the list handed to WakeUpDevice, and the id it
// must return, with -1 when no entry matches.
struct DeviceCase {
  const char* name;
  std::vector<OutputDevice> devices;
  int32_t expected;
};

class WakeUpDeviceChoice : public ::testing::TestWithParam<DeviceCase> {};

// Going by the cases, the search ignores letter case and returns the id of the first matching
// entry, even when that id is -1. A maker name placed after 300 filler characters is not found,
// and an empty list gives -1.
TEST_P(WakeUpDeviceChoice, TheFirstDescriptionNamingTheMakerInAnyCase) {
  EXPECT_EQ(WakeUpDevice(GetParam().devices), GetParam().expected);
}

// Filler of 300 characters that puts the maker's name beyond the part of the description the
// search looks at. As a result, the entry with id 5 wins.
const std::string kLong(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Devices, WakeUpDeviceChoice,
    ::testing::Values(
        DeviceCase{"NoneMatches", {{0, "HDA Intel PCH"}, {1, "USB Audio"}}, -1},
        DeviceCase{"MixedCase", {{0, "HDA Intel PCH"}, {1, "Speakers (BriVaNOR Audio)"}, {2, "brivanor"}}, 1},
        DeviceCase{"UpperCase", {{0, "Null"}, {3, "BRIVANOR SIMULATED CODEC"}}, 3},
        DeviceCase{"PrimaryEntryFirst", {{-1, "Primary (Brivanor)"}, {2, "Brivanor"}}, -1},
        DeviceCase{"PastTheFirst255Characters", {{0, kLong + "brivanor"}, {5, "brivanor"}}, 5},
        DeviceCase{"NoDevicesListed", {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A device that takes what it is given, still plays for `playingChecks`
// checks, and reports all it was asked to do.
struct Record {
  // Starts at -2, which differs from the id 1 the tests expect, so an Open that never happened
  // cannot pass the check.
  int32_t openedId = -2;
  uint32_t rate = 0;
  uint16_t channels = 0, bits = 0;
  std::vector<uint8_t> written;
  bool started = false;
  // Counts calls to Playing. Playing compares the count before incrementing, so playingChecks 2
  // answers true, true, then false.
  int checks = 0;
};

class FakeSink final : public PcmSink {
 public:
  FakeSink(Record* record, int playingChecks, size_t takeAtOnce)
      : record_(record), playingChecks_(playingChecks), takeAtOnce_(takeAtOnce) {}
  long Write(const uint8_t* data, size_t bytes) override {
    // Accepts at most takeAtOnce bytes and reports that count, so the code under test must keep
    // writing the rest until the whole buffer has gone.
    const size_t take = std::min(bytes, takeAtOnce_);
    record_->written.insert(record_->written.end(), data, data + take);
    return static_cast<long>(take);
  }
  // Returns at once, so nothing under test can block here.
  int Wait(std::chrono::milliseconds) override { return 0; }
  void Pause() override {}
  void Resume() override {}
  void Drop() override {}
  void Start() override { record_->started = true; }
  bool Playing() override { return record_->checks++ < playingChecks_; }

 private:
  Record* record_;
  int playingChecks_;
  size_t takeAtOnce_;
};

class FakeBackend final : public WaveOutBackend {
 public:
  // The default takeAtOnce of 1 MiB accepts any write in one piece.
  FakeBackend(int playingChecks, int openError = 0, size_t takeAtOnce = 1 << 20)
      : playingChecks_(playingChecks), openError_(openError), takeAtOnce_(takeAtOnce) {}
  int DeviceCount() override { return 2; }
  // Only device 1 names the maker, which is why the wait test expects openedId 1.
  std::vector<OutputDevice> OutputDevices() override { return {{0, "Something else"}, {1, "Brivanor codec"}}; }
  // The id and format are recorded before openError is checked, so they can be inspected even when
  // opening fails; on failure no sink is created.
  int Open(int32_t id, const WaveFormatExtensible& format, std::unique_ptr<PcmSink>* sink) override {
    record.openedId = id;
    record.rate = format.samplesPerSec;
    record.channels = format.channels;
    record.bits = format.bitsPerSample;
    if (openError_ != 0) return openError_;
    *sink = std::make_unique<FakeSink>(&record, playingChecks_, takeAtOnce_);
    return 0;
  }
  std::string Name() const override { return "fake"; }
  Record record;

 private:
  int playingChecks_;
  int openError_;
  size_t takeAtOnce_;
};

struct WaitCase {
  const char* name;
  int playingChecks;  // checks at which the device still plays
  int sleeps;         // 20 ms sleeps the silence waits
};

class WakeUpWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WakeUpWait, PlaysTheSilenceOnceAndWaitsAtMostSixChecks) {
  // With 1000 bytes per write, the 4096 bytes of silence arrive as 1000, 1000, 1000, 1000 and 96.
  FakeBackend backend(GetParam().playingChecks, 0, 1000);  // the device takes it in parts
  std::vector<std::chrono::milliseconds> sleeps;
  // The sleep is injected and only recorded, so the test runs without real pauses and can count
  // each one requested.
  ASSERT_EQ(PlayWakeUpSilence(backend, [&](std::chrono::milliseconds t) { sleeps.push_back(t); }), 0);
  EXPECT_EQ(backend.record.openedId, 1);
  EXPECT_EQ(backend.record.rate, 48000u);
  EXPECT_EQ(backend.record.channels, 2);
  EXPECT_EQ(backend.record.bits, 16);
  EXPECT_EQ(backend.record.written, std::vector<uint8_t>(4096, 0));
  EXPECT_TRUE(backend.record.started);
  EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(GetParam().sleeps, std::chrono::milliseconds(20)));
}

// Traced: playingChecks 2 gives two true checks, so two 20 ms sleeps come before the false one. A
// device still playing after 1000 checks is left after six sleeps.
INSTANTIATE_TEST_SUITE_P(Waits, WakeUpWait,
                         ::testing::Values(WaitCase{"FinishedByTheFirstCheck", 0, 0},
                                           WaitCase{"FinishedAtTheThirdCheck", 2, 2},
                                           WaitCase{"NeverFinishes", 1000, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WakeUpSilence, ADeviceThatDoesNotOpenEndsItWithThatStatusAndNoWait) {
  // Open's -ENODEV must come back unchanged from PlayWakeUpSilence, with no sleep requested.
  FakeBackend backend(1000, -ENODEV);
  int sleeps = 0;
  EXPECT_EQ(PlayWakeUpSilence(backend, [&](std::chrono::milliseconds) { ++sleeps; }), -ENODEV);
  EXPECT_EQ(sleeps, 0);
}

}  // namespace
}  // namespace audio
