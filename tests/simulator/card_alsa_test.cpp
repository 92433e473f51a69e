// The simulated card through alsa-lib, as any ALSA program uses it: the card's
// plug-ins loaded from the build, served by the simulator in this process.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

#include "tests/support/simulated_card.h"

namespace {

using test_support::SimulatedCardEnvironment;
using Clock = std::chrono::steady_clock;

// gtest takes ownership of the environment and sets it up before any test runs. The pointer is
// kept only so that the registration runs during static initialisation.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SimulatedCardEnvironment);

// Opens the card's PCM by name as 16-bit little-endian interleaved, with resampling allowed and a
// 100000 µs (0.1 s) latency. It returns nullptr when either step fails, and closes the handle
// first if setting the parameters is what failed.
snd_pcm_t* Open(snd_pcm_stream_t stream, unsigned rate, unsigned channels) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "brivanor", stream, 0) < 0) return nullptr;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate, 1, 100000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

// Always builds a two-channel interleaved buffer. The vector starts zeroed, so every sample off
// `channel` stays 0 (silent). At 1000 Hz and 48000 Hz one cycle spans 48 frames, with peak 8000 of
// 32767. `channel` must be 0 or 1.
std::vector<int16_t> ToneOnOneChannel(double hz, unsigned rate, size_t frames, int channel) {
  std::vector<int16_t> samples(2 * frames);
  for (size_t f = 0; f < frames; ++f) {
    samples[2 * f + channel] = static_cast<int16_t>(std::lround(8000 * std::sin(2 * std::numbers::pi * hz * f / rate)));
  }
  return samples;
}

// Several rates: the card's clock follows whatever rate the stream has.
class CardPlayback : public ::testing::TestWithParam<unsigned> {};

// The stream is one second long at each rate, so its wall-clock duration checks that the card
// paces playback by the stream's rate and not by a fixed clock.
TEST_P(CardPlayback, ASecondOfToneTakesASecondAndIsHeardOnItsChannelOnly) {
  const unsigned rate = GetParam();
  snd_pcm_t* pcm = Open(SND_PCM_STREAM_PLAYBACK, rate, 2);
  ASSERT_NE(pcm, nullptr);
  const std::vector<int16_t> tone = ToneOnOneChannel(1000, rate, rate, 1);
  const auto start = Clock::now();
  // A blocking write returns the number of frames it accepted, which must be every frame of the
  // second.
  ASSERT_EQ(snd_pcm_writei(pcm, tone.data(), rate), static_cast<snd_pcm_sframes_t>(rate));
  // Drain returns only after the card has played the buffered frames, so the elapsed time covers
  // real playback and not just copying.
  ASSERT_EQ(snd_pcm_drain(pcm), 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  snd_pcm_close(pcm);
  EXPECT_NEAR(seconds, 1.0, 0.05);

  // The card records what it was sent, so the test can inspect the signal the card heard after the
  // stream closes.
  const kdrv22a_sim::PlayedSignal heard = SimulatedCardEnvironment::server().card().LastPlayback();
  EXPECT_EQ(heard.rate(), rate);
  EXPECT_EQ(heard.frames(), rate);
  const auto channels = heard.Channels();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_TRUE(channels[0].silent);
  EXPECT_NEAR(channels[1].frequencyHz, 1000, 1);
  // And the same through the control command that people and scripts use.
  const std::string report = SimulatedCardEnvironment::server().Control("card");
  // The level follows from the RMS of a sine: 20·log10(8000/32767/√2) ≈ -15.3 dBFS, printed to one
  // decimal.
  EXPECT_NE(report.find("channel 0: silent\nchannel 1: -15.3 dBFS, 1000.0 Hz\n"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Rates, CardPlayback, ::testing::Values(48000u, 44100u, 96000u));

TEST(CardCapture, ReturnsTheFilesBytesExactly) {
  test_support::TempDir dir("card-in-");
  const std::string path = (dir.path() / "in.raw").string();
  // Each stereo 16-bit frame is 4 bytes, so 48000 bytes is 12000 frames, a quarter second at 48
  // kHz.
  std::vector<uint8_t> bytes(48000 * 4 / 4);  // a quarter second of 48 kHz stereo
  uint32_t x = 12345;
  // Fills the bytes from a fixed-seed multiply-add sequence, so the content is repeatable but has
  // no simple pattern that a wrong offset could still match.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // rfind with position 0 is a prefix test: the control reply must start with "capture: file".
  ASSERT_EQ(SimulatedCardEnvironment::server().Control("card capture file " + path).rfind("capture: file", 0), 0u);

  snd_pcm_t* pcm = Open(SND_PCM_STREAM_CAPTURE, 48000, 2);
  ASSERT_NE(pcm, nullptr);
  std::vector<uint8_t> got(bytes.size());
  const auto start = Clock::now();
  // readi counts frames, hence bytes / 4.
  ASSERT_EQ(snd_pcm_readi(pcm, got.data(), got.size() / 4), static_cast<snd_pcm_sframes_t>(got.size() / 4));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  snd_pcm_close(pcm);
  EXPECT_EQ(got, bytes);
  EXPECT_GT(seconds, 0.2);  // recorded in real time, not at once
}

// Another thread stops the driver 300 ms in while playback writes 100 ms blocks. The loop allows
// at most 50 blocks (5 s) and ends at the first negative result.
TEST(CardFailure, AStreamEndsWithAnErrorWhenTheDriverStops) {
  auto& server = SimulatedCardEnvironment::server();
  snd_pcm_t* pcm = Open(SND_PCM_STREAM_PLAYBACK, 48000, 2);
  ASSERT_NE(pcm, nullptr);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.device().Stop();
  });
  const std::vector<int16_t> tone = ToneOnOneChannel(440, 48000, 4800, 0);
  const auto start = Clock::now();
  int result = 0;
  for (int block = 0; block < 50 && result >= 0; ++block) {
    result = static_cast<int>(snd_pcm_writei(pcm, tone.data(), 4800));
    // snd_pcm_prepare returns 0 on success, so a recovered underrun keeps the loop going. A failed
    // prepare ends it with that error.
    if (result == -EPIPE) result = snd_pcm_prepare(pcm);  // an underrun is recovered; a gone card is not
  }
  stopper.join();
  snd_pcm_close(pcm);
  // Resume only after closing, so the reopen below and later tests in this process find the device
  // running.
  server.device().Resume();
  EXPECT_LT(result, 0);
  // Under 2 s shows the error arrives soon after the stop, long before all 50 blocks would have
  // played.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
  // A card that comes back plays again.
  pcm = Open(SND_PCM_STREAM_PLAYBACK, 48000, 2);
  ASSERT_NE(pcm, nullptr);
  EXPECT_EQ(snd_pcm_writei(pcm, tone.data(), 4800), 4800);
  snd_pcm_close(pcm);
}

// Through the simple-element mixer interface, the same way mixer programs look up a control by
// name.
TEST(CardMixer, AlsaSeesTheSimulatorsControlsAndChangesThem) {
  auto& server = SimulatedCardEnvironment::server();
  snd_mixer_t* mixer = nullptr;
  ASSERT_EQ(snd_mixer_open(&mixer, 0), 0);
  ASSERT_EQ(snd_mixer_attach(mixer, "brivanor"), 0);
  ASSERT_EQ(snd_mixer_selem_register(mixer, nullptr, nullptr), 0);
  ASSERT_EQ(snd_mixer_load(mixer), 0);
  snd_mixer_selem_id_t* id = nullptr;
  // The id is allocated on the stack and freed when the test function returns.
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_name(id, "Master");
  snd_mixer_elem_t* master = snd_mixer_find_selem(mixer, id);
  ASSERT_NE(master, nullptr);
  long min = -1, max = -1;
  snd_mixer_selem_get_playback_volume_range(master, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 31);
  ASSERT_EQ(snd_mixer_selem_set_playback_volume_all(master, 5), 0);
  // One value per channel on the control: the mixer's "all" write set both channels.
  EXPECT_EQ(server.Control("mixer get Master Playback Volume"), "5 5\n");
  ASSERT_EQ(snd_mixer_selem_set_playback_volume_all(master, 31), 0);
  EXPECT_EQ(server.Control("mixer get Master Playback Volume"), "31 31\n");
  snd_mixer_close(mixer);
}

}  // namespace
