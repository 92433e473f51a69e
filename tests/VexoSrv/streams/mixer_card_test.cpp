// The mixer objects, the sense tone and the wake-up silence on the simulated
// codec's ALSA card, served in this process: what the engine does is what the
// card's simulator sees, and what amixer would show.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "VexoSrv/streams/ms_mixer.h"
#include "VexoSrv/streams/osc.h"
#include "VexoSrv/streams/wave_out.h"
#include "audio/alsa/alsa_wave_out.h"
#include "audio/wake_up_silence.h"
#include "automation/error_info.h"
#include "automation/object.h"
#include "tests/VexoSrv/streams/test_streams_context.h"
#include "tests/support/simulated_card.h"
#include "tests/support/status_assertions.h"

namespace vexosrv::testing {
namespace {

using automation::DISP_E_EXCEPTION;
using automation::MakeRef;
using automation::Ref;
using automation::S_OK;
using test_support::SimulatedCardEnvironment;

// Registering the environment at static initialisation gives every test in the binary one shared
// simulated card server. The pointer is kept only so that registration runs.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SimulatedCardEnvironment);

class CardTest : public ::testing::Test {
 protected:
  // Each test gets a fresh ALSA mixer and the Master control reset to 0..31. The empty and
  // inverted range test leaves its last range on the card, and tests may run in any order.
  void SetUp() override {
    context_->mixer = audio::MakeAlsaMixer();
    Server().Control("mixer range Master Playback Volume 0 31");
  }
  static test_support::SimulatedCardServer& Server() { return SimulatedCardEnvironment::server(); }
  // The context plays through a real ALSA backend, so a WaveOut made from it sounds on the
  // simulated card.
  std::shared_ptr<TestStreamsContext> context_ =
      std::make_shared<TestStreamsContext>(std::make_shared<audio::AlsaWaveOutBackend>());
};

// Yields -1 when get_Count leaves the count untouched. The EXPECT records a failure but still
// returns.
int32_t Count(auto* collection) {
  int32_t n = -1;
  EXPECT_EQ(collection->get_Count(&n), S_OK);
  return n;
}

TEST_F(CardTest, TheMixerTreeIsTheCardsControls) {
  auto mixer = MakeRef<MSMixer>(context_);
  ASSERT_SUCCEEDED(mixer->Init());
  Ref<IMixerDestLines> lines;
  ASSERT_EQ(mixer->get_MixerDestLines(&lines), S_OK);
  // Speakers fed by PCM, Line, Mic and CD; recording with no sources of its own.
  ASSERT_EQ(Count(lines.get()), 2);
  // Source counts by destination index: speakers first, then recording.
  const int32_t expected[] = {4, 0};
  for (int32_t d = 0; d < 2; ++d) {
    Ref<IMixerDestLine> line;
    ASSERT_EQ(lines->Item(d, &line), S_OK);
    Ref<IMixerSourceLines> sources;
    ASSERT_EQ(line->get_MixerSourceLines(&sources), S_OK);
    EXPECT_EQ(Count(sources.get()), expected[d]);
  }
}

TEST_F(CardTest, TheVolumeIsTheMasterControlScaledToItsRange) {
  auto mixer = MakeRef<MSMixer>(context_);
  ASSERT_SUCCEEDED(mixer->Init());
  struct Step {
    int32_t vol;
    const char* seen;  // by the simulator, as amixer would show it
  };
  // Volumes 0..65535 scale to steps 0..31, rounding to the nearest. For example 30000 × 31 / 65535
  // ≈ 14.19 gives 14, and 40000 × 31 / 65535 ≈ 18.92 gives 19. The read-back still expects 30000
  // exactly, though step 14 covers many volumes, so it cannot come from the step alone.
  for (const Step& step : {Step{0, "0 0\n"}, Step{65535, "31 31\n"}, Step{30000, "14 14\n"}, Step{40000, "19 19\n"}}) {
    ASSERT_EQ(mixer->SetVolumeControl(step.vol), S_OK);
    EXPECT_EQ(Server().Control("mixer get Master Playback Volume"), step.seen);
    int32_t vol = -1;
    ASSERT_EQ(mixer->ReadVolumeControl(&vol), S_OK);
    EXPECT_EQ(vol, step.vol) << "a read right after a set gives what was set";
  }
  // A change made elsewhere (amixer) is read as its step.
  Server().Control("mixer set Master Playback Volume 31");
  int32_t vol = -1;
  ASSERT_EQ(mixer->ReadVolumeControl(&vol), S_OK);
  EXPECT_EQ(vol, 65535);
}

TEST_F(CardTest, RefusedVolumesChangeNothing) {
  auto mixer = MakeRef<MSMixer>(context_);
  ASSERT_SUCCEEDED(mixer->Init());
  // 20000 × 31 / 65535 ≈ 9.46, so the card holds step 9 from here on.
  ASSERT_EQ(mixer->SetVolumeControl(20000), S_OK);
  const std::string before = Server().Control("mixer get Master Playback Volume");
  // Both values lie outside 0..65535 and must be refused before reaching the card.
  for (int32_t vol : {-1, 70000}) {
    EXPECT_EQ(mixer->SetVolumeControl(vol), DISP_E_EXCEPTION);
    EXPECT_EQ(automation::TakeErrorInfo(), "Error setting mixer volume control");
  }
  // The card goes away between Init and the put, and comes back.
  Server().device().Stop();
  EXPECT_EQ(mixer->SetVolumeControl(50000), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Error setting mixer volume control");
  int32_t vol = -1;
  EXPECT_EQ(mixer->ReadVolumeControl(&vol), DISP_E_EXCEPTION);
  EXPECT_EQ(automation::TakeErrorInfo(), "Error reading mixer volume control");
  EXPECT_EQ(vol, -1);
  Server().device().Resume();
  // The card still shows step 9, so neither the out-of-range sets nor the set during the outage
  // reached it.
  EXPECT_EQ(Server().Control("mixer get Master Playback Volume"), before);
  ASSERT_EQ(mixer->ReadVolumeControl(&vol), S_OK);
  // Reads the last accepted volume, 20000, rather than the volume scaled from step 9.
  EXPECT_EQ(vol, 20000);
}

// A range of 5..5 has no width, and 31..0 runs backwards. Neither can scale a volume, so set and
// read both fail and the card keeps its value. A new mixer is made after each range change.
TEST_F(CardTest, AControlWhoseRangeIsEmptyOrInvertedIsNeitherSetNorRead) {
  for (const char* range : {"5 5", "31 0"}) {
    Server().Control(std::string("mixer range Master Playback Volume ") + range);
    auto mixer = MakeRef<MSMixer>(context_);
    ASSERT_SUCCEEDED(mixer->Init());
    const std::string before = Server().Control("mixer get Master Playback Volume");
    EXPECT_EQ(mixer->SetVolumeControl(1000), DISP_E_EXCEPTION) << range;
    EXPECT_EQ(automation::TakeErrorInfo(), "Error setting mixer volume control");
    int32_t vol = -1;
    EXPECT_EQ(mixer->ReadVolumeControl(&vol), DISP_E_EXCEPTION) << range;
    EXPECT_EQ(automation::TakeErrorInfo(), "Error reading mixer volume control");
    EXPECT_EQ(Server().Control("mixer get Master Playback Volume"), before);
  }
}

// Plays through a backend of its own rather than the context's. A result of 0 means success, and
// the call must block until playback ends. At least 1024 frames at 48000 Hz is about 21.3 ms,
// hence the 20 ms floor. The 400 ms ceiling catches a wait that runs far past the end.
TEST_F(CardTest, TheWakeUpSilencePlaysOnTheCardAndWaitsForItsEnd) {
  audio::AlsaWaveOutBackend alsa;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(audio::PlayWakeUpSilence(alsa), 0);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const kdrv22a_sim::PlayedSignal heard = Server().card().LastPlayback();
  EXPECT_EQ(heard.rate(), 48000u);
  EXPECT_EQ(heard.channels(), 2u);
  EXPECT_GE(heard.frames(), 1024u);
  for (const auto& channel : heard.Channels()) EXPECT_TRUE(channel.silent);
  EXPECT_GE(ms, 20.0) << "the silence lasts 21 ms";
  EXPECT_LT(ms, 400.0);
}

TEST_F(CardTest, TheSenseToneSoundsOnTheCard) {
  auto wave = MakeRef<WaveOut>(context_);
  auto osc = MakeRef<Osc>();
  ASSERT_SUCCEEDED(wave->put_SampleRate(48000.0f));
  ASSERT_SUCCEEDED(osc->put_Frequency(1500.0f));
  osc->ConnectTo(*wave);
  ASSERT_SUCCEEDED(wave->Start());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_SUCCEEDED(wave->Stop());
  const kdrv22a_sim::PlayedSignal heard = Server().card().LastPlayback();
  // 500 ms at 48000 Hz is 24000 frames. Each channel must carry the tone within 2 Hz of 1500.
  EXPECT_GE(heard.frames(), 24000u);
  for (const auto& channel : heard.Channels()) {
    EXPECT_FALSE(channel.silent);
    EXPECT_NEAR(channel.frequencyHz, 1500, 2);
  }
}

}  // namespace
}  // namespace vexosrv::testing
