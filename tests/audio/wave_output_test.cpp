// The wave output's life on the null back end, whose devices keep real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "audio/null/null_wave_out.h"
#include "audio/oscillator.h"
#include "audio/wave_output.h"
#include "automation/error_info.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/status_assertions.h"

namespace {

using audio::Oscillator;
using audio::WaveOutput;
using audio_test::CountingFill;
using audio_test::kNoFill;
using audio_test::kStartPrerollFailed;
using audio_test::kStartRestartFailed;
using audio_test::Take;
using audio_test::RecordingFill;
using audio_test::WaitUntil;
using namespace std::chrono_literals;

class WaveOutputTest : public ::testing::Test {
 protected:
  void UseCountingFill() { output.SetFillRoutine(&CountingFill::Fill, &counting); }
  int Fills() const { return counting.calls.load(); }

  std::shared_ptr<audio::NullWaveOutBackend> backend = std::make_shared<audio::NullWaveOutBackend>(2);
  CountingFill counting;
  WaveOutput output{backend};
};

TEST_F(WaveOutputTest, StartsWithTheDefaultStream) {
  EXPECT_EQ(output.SampleRate(), 44100.0f);
  EXPECT_EQ(output.BitsPerSample(), 16);
  EXPECT_EQ(output.NumChannels(), 2);
  EXPECT_EQ(output.Duration(), 0.0f);
  EXPECT_EQ(output.TotalSamples(), 0);
  EXPECT_EQ(output.DeviceID(), -1);
  EXPECT_FALSE(output.IsRunning());
  EXPECT_FALSE(output.IsOpened());
}

TEST_F(WaveOutputTest, NothingPlaysWithoutAFillRoutine) {
  EXPECT_EQ(Take(output.Preroll()), kNoFill);
  EXPECT_FALSE(output.IsOpened());
  EXPECT_FALSE(output.IsPrerolled());
  EXPECT_EQ(Take(output.Start()), kStartPrerollFailed);
  EXPECT_FALSE(output.IsOpened());
}

TEST_F(WaveOutputTest, PrerollQueuesFourBlocksThatWaitForStart) {
  UseCountingFill();
  EXPECT_SUCCEEDED(output.Preroll());
  EXPECT_TRUE(output.IsOpened());
  EXPECT_TRUE(output.IsPrerolled());
  EXPECT_EQ(Fills(), 4);
  std::this_thread::sleep_for(300ms);  // the device is paused: nothing completes
  EXPECT_EQ(Fills(), 4);
  EXPECT_EQ(backend->BytesPlayed(), 0u);

  EXPECT_SUCCEEDED(output.Preroll());  // already prerolled
  EXPECT_EQ(Fills(), 4);
}

// The null back end takes samples at the stream's rate, so blocks complete in
// real time: N blocks of 16384 bytes at 48 kHz 16-bit stereo take N x 85 ms,
// less the device's few milliseconds of buffer.
TEST_F(WaveOutputTest, NullBackendCompletesBlocksInRealTime) {
  UseCountingFill();
  output.SetSampleRate(48000);
  constexpr int kBlocks = 6;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_SUCCEEDED(output.Start());
  EXPECT_TRUE(output.IsRunning());
  ASSERT_TRUE(WaitUntil([&] { return Fills() >= 4 + kBlocks; }));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_GE(elapsed, 350ms);  // 6 x 85 ms = 512 ms of sound
  EXPECT_SUCCEEDED(output.Stop());
}

TEST_F(WaveOutputTest, NoRefillAfterStop) {
  UseCountingFill();
  output.SetSampleRate(192000);  // short blocks: many completions in flight
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return Fills() >= 8; }));
  EXPECT_SUCCEEDED(output.Stop());
  EXPECT_FALSE(output.IsRunning());
  EXPECT_FALSE(output.IsOpened());
  EXPECT_FALSE(output.IsPrerolled());
  const int afterStop = Fills();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Fills(), afterStop);
  EXPECT_SUCCEEDED(output.Stop());  // stopping a stopped output is fine
}

TEST_F(WaveOutputTest, PauseHoldsTheStreamAndResumeLetsItGo) {
  UseCountingFill();
  output.SetSampleRate(192000);
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return Fills() >= 6; }));
  EXPECT_SUCCEEDED(output.Pause());
  EXPECT_FALSE(output.IsRunning());
  const int paused = Fills();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Fills(), paused);

  EXPECT_SUCCEEDED(output.Resume());
  EXPECT_TRUE(output.IsRunning());
  EXPECT_TRUE(WaitUntil([&] { return Fills() > paused + 2; }));
}

TEST_F(WaveOutputTest, StartAfterPausePlaysOn) {
  UseCountingFill();
  output.SetSampleRate(192000);
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return Fills() >= 6; }));
  EXPECT_SUCCEEDED(output.Pause());
  const int paused = Fills();
  EXPECT_SUCCEEDED(output.Start());  // still prerolled: restarts only
  EXPECT_TRUE(WaitUntil([&] { return Fills() > paused + 2; }));
}

// A device that does not open leaves the preroll to fill the blocks and queue
// nothing; Start is where it shows, and the running flag stays set.
struct UnopenableCase {
  const char* name;
  int32_t deviceId;
  float rate;
  int16_t channels;
};

class DeviceThatDoesNotOpen : public WaveOutputTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(DeviceThatDoesNotOpen, FailsAtStart) {
  const UnopenableCase& c = GetParam();
  UseCountingFill();
  ASSERT_SUCCEEDED(output.SetDeviceID(c.deviceId));
  output.SetSampleRate(c.rate);
  output.SetNumChannels(c.channels);
  EXPECT_EQ(output.Preroll(), automation::S_OK);
  EXPECT_EQ(Fills(), 4);
  EXPECT_FALSE(output.IsOpened());
  EXPECT_TRUE(output.IsPrerolled());
  EXPECT_EQ(Take(output.Start()), kStartRestartFailed);
  EXPECT_TRUE(output.IsRunning());
  EXPECT_EQ(Fills(), 4);
  EXPECT_SUCCEEDED(output.Stop());
}

INSTANTIATE_TEST_SUITE_P(WaveOutput, DeviceThatDoesNotOpen,
                         ::testing::Values(UnopenableCase{"NegativeIdOtherThanDefault", -2, 48000, 2},
                                           UnopenableCase{"NoChannels", -1, 48000, 0},
                                           UnopenableCase{"NoRate", -1, 0, 2}),
                         [](const ::testing::TestParamInfo<UnopenableCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(WaveOutputTest, DeviceIdBelowTheDeviceCountOnly) {
  // The back end has two devices.
  EXPECT_EQ(output.SetDeviceID(2), automation::E_INVALIDARG);
  EXPECT_EQ(output.DeviceID(), -1);
  EXPECT_EQ(output.SetDeviceID(7), automation::E_INVALIDARG);
  EXPECT_SUCCEEDED(output.SetDeviceID(1));
  EXPECT_EQ(output.DeviceID(), 1);
  EXPECT_SUCCEEDED(output.SetDeviceID(-1));
  EXPECT_SUCCEEDED(output.SetDeviceID(-100));  // compared as a signed number
  EXPECT_EQ(output.DeviceID(), -100);
}

TEST_F(WaveOutputTest, StreamFieldsTakeEffectAtTheNextOpen) {
  UseCountingFill();
  output.SetSampleRate(48000);
  ASSERT_SUCCEEDED(output.Preroll());
  output.SetSampleRate(22050);
  output.SetNumChannels(1);
  EXPECT_EQ(output.Format().samplesPerSec, 48000u);
  EXPECT_SUCCEEDED(output.Stop());
  ASSERT_SUCCEEDED(output.Preroll());
  EXPECT_EQ(output.Format().samplesPerSec, 22050u);
  EXPECT_EQ(output.Format().channels, 1);
}

// With an oscillator connected, the frame counter carries on across Stop and
// Start: the first block after the restart continues the phase.
TEST_F(WaveOutputTest, FrameCounterCarriesOnAcrossStopAndStart) {
  Oscillator oscillator;
  oscillator.SetFrequency(1000);
  RecordingFill recording(oscillator);
  output.SetSampleRate(192000);
  output.SetFillRoutine(&RecordingFill::Fill, &recording);
  oscillator.Link(&output);
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return recording.Count() >= 6; }));
  EXPECT_SUCCEEDED(output.Stop());
  const int32_t counted = output.TotalSamples();
  EXPECT_EQ(counted, static_cast<int32_t>(recording.Count()) * 4096);

  ASSERT_SUCCEEDED(output.Preroll());
  EXPECT_EQ(output.TotalSamples(), counted + 4 * 4096);

  // The same tone rendered from where the counter stood.
  WaveOutput twinOutput{backend};
  twinOutput.SetSampleRate(192000);
  twinOutput.SetTotalSamples(counted);
  Oscillator twin;
  twin.SetFrequency(1000);
  twin.Link(&twinOutput);
  std::vector<uint8_t> expected(WaveOutput::kBufferBytes);
  (void)twin.FillBuffer(expected.data(), WaveOutput::kBufferBytes);
  twin.Link(nullptr);
  const std::vector<std::vector<uint8_t>> blocks = recording.Blocks();
  EXPECT_EQ(blocks[blocks.size() - 4], expected);
  EXPECT_SUCCEEDED(output.Stop());
  oscillator.Link(nullptr);
}

TEST_F(WaveOutputTest, ConnectingTwiceLeavesTheStreamPlaying) {
  Oscillator oscillator;
  oscillator.SetFrequency(1000);
  output.SetSampleRate(192000);
  audio::Connect(oscillator, output);
  EXPECT_TRUE(output.IsPrerolled());
  EXPECT_EQ(output.TotalSamples(), 4 * 4096);
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return output.TotalSamples() >= 6 * 4096; }));

  audio::Connect(oscillator, output);  // the second preroll does nothing
  EXPECT_TRUE(output.IsRunning());
  const int32_t before = output.TotalSamples();
  EXPECT_TRUE(WaitUntil([&] { return output.TotalSamples() > before + 2 * 4096; }));
  EXPECT_SUCCEEDED(output.Stop());
}

// The sense manager fades the tone while it plays: the requests come from its
// thread, the fades run in the refills on the stream's.
TEST_F(WaveOutputTest, FadesWhilePlaying) {
  Oscillator oscillator;
  oscillator.SetFrequency(1000);
  output.SetSampleRate(192000);
  audio::Connect(oscillator, output);
  ASSERT_SUCCEEDED(output.Start());
  EXPECT_EQ(oscillator.RampToZero(), 0);
  EXPECT_TRUE(WaitUntil([&] { return oscillator.RampToZero() == 1; }));
  EXPECT_EQ(oscillator.ResumeFromZero(), 0);
  // 1 while the block after the fade-in plays, -1 once the tone is plain
  // again; a busy machine may poll too late to see the 1.
  int32_t state = 0;
  EXPECT_TRUE(WaitUntil([&] { return (state = oscillator.ResumeFromZero()) != 0; }));
  EXPECT_TRUE(state == 1 || state == -1) << state;
  EXPECT_TRUE(WaitUntil([&] { return oscillator.ResumeFromZero() == -1; }));
  oscillator.SetPan(0);
  oscillator.SetFrequency(440);
  EXPECT_SUCCEEDED(output.Stop());
}

TEST_F(WaveOutputTest, DestroyingTheOscillatorStopsTheOutput) {
  auto oscillator = std::make_unique<Oscillator>();
  output.SetSampleRate(192000);
  audio::Connect(*oscillator, output);
  ASSERT_SUCCEEDED(output.Start());
  ASSERT_TRUE(WaitUntil([&] { return output.TotalSamples() >= 6 * 4096; }));
  oscillator.reset();
  EXPECT_FALSE(output.IsOpened());
  EXPECT_FALSE(output.IsRunning());
  EXPECT_EQ(Take(output.Preroll()), kNoFill);  // the output no longer calls the oscillator
}

TEST_F(WaveOutputTest, DestroyedWhilePlaying) {
  auto playing = std::make_unique<WaveOutput>(backend);
  playing->SetSampleRate(192000);
  playing->SetFillRoutine(&CountingFill::Fill, &counting);
  ASSERT_SUCCEEDED(playing->Start());
  ASSERT_TRUE(WaitUntil([&] { return Fills() >= 6; }));
  playing.reset();  // no refill may reach the destroyed output
  const int fills = Fills();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Fills(), fills);
}

}  // namespace
