// The sense tone played by the engine's objects through ALSA's file plugin:
// the bytes the device took are the oscillator's blocks, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_out.h"
#include "audio/oscillator.h"
#include "audio/wave_out_backend.h"
#include "audio/wave_output.h"
#include "tests/VexoSrv/streams/test_streams_context.h"
#include "tests/audio/alsa_test_configuration.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/status_assertions.h"

namespace vexosrv {
namespace {

using audio_test::AlsaConfiguration;
using automation::MakeRef;

[[maybe_unused]] ::testing::Environment* const kAlsaConfiguration =
    ::testing::AddGlobalTestEnvironment(new AlsaConfiguration);

constexpr int32_t kBlock = audio::WaveOutput::kBufferBytes;

// `count` blocks of the tone, made by a second oscillator on an output that is
// never opened, from the same frame counter on.
std::vector<uint8_t> ExpectedBlocks(int count, float rate, float frequency, float pan) {
  audio::WaveOutput format{audio::MakeWaveOutBackend("none")};
  format.SetSampleRate(rate);
  audio::Oscillator tone;
  tone.SetFrequency(frequency);
  tone.SetPan(pan);
  tone.Link(&format);
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * kBlock);
  for (int i = 0; i < count; ++i) tone.FillBuffer(bytes.data() + static_cast<size_t>(i) * kBlock, kBlock);
  tone.Link(nullptr);
  return bytes;
}

TEST(EngineWaveOutOnAlsa, PlaysExactlyTheOscillatorsBlocks) {
  auto context = std::make_shared<testing::TestStreamsContext>(audio::MakeWaveOutBackend("alsa"));
  auto wave = MakeRef<WaveOut>(context);
  auto osc = MakeRef<Osc>();
  // As the sense manager starts its tone, with an audible pan.
  ASSERT_SUCCEEDED(wave->Stop());
  ASSERT_SUCCEEDED(wave->put_BitsPerSample(16));
  ASSERT_SUCCEEDED(wave->put_NumChannels(2));
  ASSERT_SUCCEEDED(wave->put_SampleRate(48000.0f));
  ASSERT_SUCCEEDED(osc->put_WaveForm(SineWaveform));
  ASSERT_SUCCEEDED(osc->put_Amplitude(-60.0f));
  ASSERT_SUCCEEDED(osc->put_Frequency(20000.0f));
  ASSERT_SUCCEEDED(osc->put_Pan(30.0f));
  osc->ConnectTo(*wave);
  ASSERT_SUCCEEDED(wave->Start());

  constexpr int kPlayed = 8;
  ASSERT_TRUE(audio_test::WaitUntil([&] {
    int32_t frames = 0;
    EXPECT_SUCCEEDED(wave->get_TotalSamples(&frames));
    return frames >= (4 + kPlayed) * kBlock / 4;
  }));
  ASSERT_SUCCEEDED(wave->Stop());
  EXPECT_EQ(wave->output().StreamError(), automation::S_OK);

  int32_t frames = 0;
  ASSERT_SUCCEEDED(wave->get_TotalSamples(&frames));
  const std::vector<uint8_t> expected = ExpectedBlocks(frames / (kBlock / 4), 48000.0f, 20000.0f, 30.0f);
  const std::vector<uint8_t> played = audio_test::ReadFile(AlsaConfiguration::Path("default.raw"));
  ASSERT_GE(played.size(), static_cast<size_t>(kPlayed) * kBlock);
  ASSERT_LE(played.size(), expected.size());
  EXPECT_TRUE(std::equal(played.begin(), played.end(), expected.begin())) << "played bytes differ from the tone";
}

}  // namespace
}  // namespace vexosrv
