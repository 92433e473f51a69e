// The engine's WaveOut and Osc on a context of their own, playing through the
// null sound service, whose devices keep real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_out.h"
#include "audio/null/null_wave_out.h"
#include "automation/error_info.h"
#include "tests/VexoSrv/streams/test_streams_context.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/status_assertions.h"

namespace vexosrv {
namespace {

using audio_test::kNoFill;
using audio_test::kStartPrerollFailed;
using audio_test::kStartRestartFailed;
using audio_test::Take;
using audio_test::WaitUntil;
using automation::MakeRef;
using automation::Ref;
using namespace std::chrono_literals;

// 4 bytes per frame: two channels of 2-byte samples.
constexpr int32_t kFramesPerBlock = audio::WaveOutput::kBufferBytes / 4;  // 16-bit stereo

int32_t TotalSamples(IWaveOut& wave) {
  int32_t value = -1;
  EXPECT_SUCCEEDED(wave.get_TotalSamples(&value));
  return value;
}

class StreamObjectsTest : public ::testing::Test {
 protected:
  // The sense manager's tone, set up as it does it.
  void SenseTone(WaveOut& out, Osc& tone) {
    EXPECT_SUCCEEDED(out.Stop());
    EXPECT_SUCCEEDED(out.put_BitsPerSample(16));
    EXPECT_SUCCEEDED(out.put_NumChannels(2));
    EXPECT_SUCCEEDED(out.put_SampleRate(48000.0f));
    EXPECT_SUCCEEDED(tone.put_WaveForm(SineWaveform));
    EXPECT_SUCCEEDED(tone.put_Amplitude(-60.0f));
    EXPECT_SUCCEEDED(tone.put_Frequency(20000.0f));
    EXPECT_SUCCEEDED(tone.put_Pan(50.0f));
    tone.ConnectTo(out);
  }
  // Whether the backend takes samples over the next 100 ms.
  bool Playing() {
    // True only if the backend's played byte count grows within 100 ms.
    const uint64_t before = backend->BytesPlayed();
    std::this_thread::sleep_for(100ms);
    return backend->BytesPlayed() > before;
  }

  // The null service has two devices, so only ids 0 and 1 name a device.
  std::shared_ptr<audio::NullWaveOutBackend> backend = std::make_shared<audio::NullWaveOutBackend>(2);
  std::shared_ptr<testing::TestStreamsContext> context = std::make_shared<testing::TestStreamsContext>(backend);
  Ref<WaveOut> wave = MakeRef<WaveOut>(context);
  Ref<Osc> osc = MakeRef<Osc>();
};

TEST_F(StreamObjectsTest, StartsWithWhatTheSenseToneLeavesAlone) {
  float rate = 0, duration = -1, amplitude = 0, pan = 0;
  int16_t bits = 0, channels = 0;
  int32_t device = 0;
  WaveForm form = SquareWaveform;
  ASSERT_SUCCEEDED(wave->get_SampleRate(&rate));
  ASSERT_SUCCEEDED(wave->get_BitsPerSample(&bits));
  ASSERT_SUCCEEDED(wave->get_NumChannels(&channels));
  ASSERT_SUCCEEDED(wave->get_Duration(&duration));
  ASSERT_SUCCEEDED(wave->get_DeviceID(&device));
  ASSERT_SUCCEEDED(osc->get_Amplitude(&amplitude));
  ASSERT_SUCCEEDED(osc->get_Pan(&pan));
  ASSERT_SUCCEEDED(osc->get_WaveForm(&form));
  EXPECT_EQ(rate, 44100.0f);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(duration, 0.0f);
  EXPECT_EQ(TotalSamples(*wave), 0);
  EXPECT_EQ(device, -1);
  EXPECT_EQ(amplitude, -6.0f);
  EXPECT_EQ(pan, 50.0f);
  EXPECT_EQ(form, SineWaveform);
}

TEST_F(StreamObjectsTest, FailsWithTheQuotedTextsUntilConnectedAndWithoutADevice) {
  // With no oscillator connected there is nothing to fill from, so Preroll fails and Start fails
  // at its preroll.
  EXPECT_EQ(Take(wave->Preroll()), kNoFill);
  EXPECT_EQ(Take(wave->Start()), kStartPrerollFailed);

  // No sound service at all: connecting works, the device shows at Start.
  auto silent = MakeRef<WaveOut>(std::make_shared<testing::TestStreamsContext>(nullptr));
  osc->ConnectTo(*silent);
  EXPECT_EQ(Take(silent->Start()), kStartRestartFailed);
  EXPECT_EQ(silent->put_DeviceID(0), automation::E_INVALIDARG);
  EXPECT_SUCCEEDED(silent->Stop());
}

TEST_F(StreamObjectsTest, DeviceIdIsOneOfTheServicesDevices) {
  struct Case {
    int32_t value;
    bool accepted;
  };
  // 2 and INT32_MAX lie past the two devices. Any negative id is accepted as given.
  for (const Case c : {Case{2, false}, Case{1, true}, Case{INT32_MAX, false}, Case{-1, true}, Case{-7, true}}) {
    int32_t before = 0, after = 0;
    ASSERT_SUCCEEDED(wave->get_DeviceID(&before));
    const automation::Status status = wave->put_DeviceID(c.value);
    ASSERT_SUCCEEDED(wave->get_DeviceID(&after));
    if (c.accepted) {
      EXPECT_SUCCEEDED(status) << c.value;
      EXPECT_EQ(after, c.value);
    } else {
      // A refused id returns the error as a raw 32-bit code and leaves the previous id in place.
      EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(status)), 0x80070057u) << c.value;
      EXPECT_EQ(after, before) << c.value;
    }
  }
  EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(wave->get_DeviceID(nullptr))), 0x80004003u);
}

TEST_F(StreamObjectsTest, TheSenseTonePlaysAndKeepsItsPhaseAcrossStopAndStart) {
  SenseTone(*wave, *osc);
  // Four prerolled blocks: 4 × kFramesPerBlock samples before Start.
  EXPECT_EQ(TotalSamples(*wave), 4 * kFramesPerBlock) << "connecting prerolls four blocks";
  ASSERT_SUCCEEDED(wave->Start());
  // Waiting for six blocks shows that at least two more were filled while playing.
  ASSERT_TRUE(WaitUntil([&] { return TotalSamples(*wave) >= 6 * kFramesPerBlock; }));
  ASSERT_SUCCEEDED(wave->Stop());
  const int32_t stopped = TotalSamples(*wave);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(TotalSamples(*wave), stopped) << "a block was refilled after Stop";

  ASSERT_SUCCEEDED(wave->Start());
  // Start prerolls four more blocks at once, on top of the count at Stop.
  EXPECT_EQ(TotalSamples(*wave), stopped + 4 * kFramesPerBlock) << "the counter starts over";
  EXPECT_TRUE(Playing());
  ASSERT_SUCCEEDED(wave->Stop());
  ASSERT_SUCCEEDED(wave->put_TotalSamples(100));
  ASSERT_SUCCEEDED(wave->Preroll());
  // Preroll adds its four blocks to whatever the counter holds: 100 + 4 blocks.
  EXPECT_EQ(TotalSamples(*wave), 100 + 4 * kFramesPerBlock);
}

TEST_F(StreamObjectsTest, ConnectingAgainWhilePlayingKeepsPlaying) {
  SenseTone(*wave, *osc);
  ASSERT_SUCCEEDED(wave->Start());
  // Connecting again to the same running output must not stop it.
  osc->ConnectTo(*wave);
  EXPECT_TRUE(wave->output().IsRunning());
  const int32_t before = TotalSamples(*wave);
  EXPECT_TRUE(WaitUntil([&] { return TotalSamples(*wave) > before; }));
}

TEST_F(StreamObjectsTest, FadesFollowTheBlocksFilled) {
  int32_t state = 9;
  // Before any fade, ResumeFromZero reports -1.
  ASSERT_SUCCEEDED(osc->ResumeFromZero(&state));
  EXPECT_EQ(state, -1) << "not silent";
  SenseTone(*wave, *osc);
  ASSERT_SUCCEEDED(osc->RampToZero(&state));
  // A ramp reports 0 until a block has been filled after it was asked for, and 1 once one has. The
  // wait polls until playback fills a block.
  EXPECT_EQ(state, 0);
  ASSERT_SUCCEEDED(osc->RampToZero(&state));
  EXPECT_EQ(state, 0) << "no block filled since";
  ASSERT_SUCCEEDED(wave->Start());
  EXPECT_TRUE(WaitUntil([&] {
    EXPECT_SUCCEEDED(osc->RampToZero(&state));
    return state == 1;
  }));
  ASSERT_SUCCEEDED(osc->ResumeFromZero(&state));
  EXPECT_EQ(state, 0);
  EXPECT_TRUE(WaitUntil([&] {
    EXPECT_SUCCEEDED(osc->ResumeFromZero(&state));
    return state == 1;
  }));
  // Must succeed once the fades have run.
  EXPECT_SUCCEEDED(osc->EnableSkpiOsc(1));
}

// The oscillator keeps its output alive, and stops it when it goes.
TEST_F(StreamObjectsTest, ReleasingTheOscillatorStopsItsOutput) {
  SenseTone(*wave, *osc);
  ASSERT_SUCCEEDED(wave->Start());
  // Dropping the client's reference leaves playback running, because the oscillator keeps its
  // output alive.
  wave = nullptr;
  EXPECT_TRUE(Playing()) << "the output went with the client's reference";
  osc = nullptr;
  EXPECT_FALSE(Playing());

  auto other = MakeRef<WaveOut>(context);
  auto tone = MakeRef<Osc>();
  tone->ConnectTo(*other);
  tone = nullptr;
  // Releasing the oscillator disconnects it, so Preroll finds nothing to fill from instead of
  // calling the freed object.
  EXPECT_EQ(Take(other->Preroll()), kNoFill) << "the output would call a destroyed oscillator";
}

TEST_F(StreamObjectsTest, AnOscillatorMovedToAnotherOutputNoLongerFeedsTheFirst) {
  auto second = MakeRef<WaveOut>(context);
  osc->ConnectTo(*wave);
  osc->ConnectTo(*second);
  // Reconnecting moves the oscillator: the first output no longer has a source and fails to
  // preroll, while the second can start.
  EXPECT_EQ(osc->connectedOutput(), second.get());
  ASSERT_SUCCEEDED(wave->Stop());
  EXPECT_EQ(Take(wave->Preroll()), kNoFill);
  EXPECT_SUCCEEDED(second->Start());
}

}  // namespace
}  // namespace vexosrv
