// The simulated card's costs for the engine:
// - BM_InitWakeUpSilence: the Application's Init with the wake-up silence played
//   on the card (arg 1) and with a sound output that has no devices (arg 0), so
//   that nothing plays; the difference, less the 21.3 ms the silence lasts, is
//   what the silence costs Init (goal: at most 30 ms).
// - BM_CardClockDrift: N seconds (arg) of 48 kHz playback through ALSA onto the
//   card against CLOCK_MONOTONIC: drift_percent = (wall time - N) / N (goal:
//   under 0.1 %).
// The card is served in this process; its ALSA configuration is set before
// the first ALSA call.
#include <alsa/asoundlib.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "VexoSrv/core/application.h"
#include "audio/alsa/alsa_wave_out.h"
#include "automation/ref.h"
#include "simulator/installer.h"
#include "tests/settings/settings_sandbox.h"
#include "tests/support/simulated_card.h"

namespace {

using Clock = std::chrono::steady_clock;

test_support::SimulatedCardServer& Card() {
  static auto* card = [] {
    auto* server = new test_support::SimulatedCardServer;
    ::setenv("ALSA_CONFIG_PATH", server->ConfigPath().c_str(), 1);
    return server;
  }();
  return *card;
}

void BM_InitWakeUpSilence(benchmark::State& state) {
  auto& card = Card();
  settings::testing::SettingsSandbox sandbox;
  if (!card.ok() ||
      !kdrv22a_sim::WriteInstallation(card.device().board(), sandbox.machineDb(), sandbox.driverDb()).empty()) {
    state.SkipWithError("the card did not start");
    return;
  }
  // The simulator's device answers in process; the card stays served.
  std::shared_ptr<driver::DeviceBackend> device(&card.device(), [](driver::DeviceBackend*) {});
  const std::string driverDb = sandbox.driverDb().string();
  const bool silence = state.range(0) != 0;
  for (auto _ : state) {
    vexosrv::ApplicationEnvironment env;
    env.driver = std::make_unique<driver::CInterfaceBrivanorDriver>(device, driverDb);
    env.store = std::shared_ptr<settings::Store>(sandbox.MakeStore(false));
    env.findDriverKey = [driverDb] { return driver::DriverSoftwareKey{true, driverDb}; };
    env.audio = silence ? std::shared_ptr<audio::WaveOutBackend>(std::make_shared<audio::AlsaWaveOutBackend>())
                        : audio::MakeWaveOutBackend("none");
    auto app = automation::MakeRef<vexosrv::Application>(std::move(env));
    const auto start = Clock::now();
    if (app->Init() != automation::S_OK) {
      state.SkipWithError("the Application did not initialise");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_InitWakeUpSilence)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CardClockDrift(benchmark::State& state) {
  if (!Card().ok()) {
    state.SkipWithError("the card did not start");
    return;
  }
  const unsigned rate = 48000;
  const long seconds = state.range(0);
  for (auto _ : state) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "brivanor", SND_PCM_STREAM_PLAYBACK, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, rate, 1, 100000) < 0) {
      state.SkipWithError("the card's PCM did not open");
      return;
    }
    const std::vector<int16_t> block(2 * rate / 10);  // 100 ms of silence
    const auto start = Clock::now();
    for (long b = 0; b < seconds * 10; ++b) {
      if (snd_pcm_writei(pcm, block.data(), rate / 10) < 0) {
        state.SkipWithError("playback failed");
        snd_pcm_close(pcm);
        return;
      }
    }
    snd_pcm_drain(pcm);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    snd_pcm_close(pcm);
    state.SetIterationTime(wall);
    state.counters["drift_percent"] = (wall - static_cast<double>(seconds)) / static_cast<double>(seconds) * 100.0;
  }
}
BENCHMARK(BM_CardClockDrift)->Arg(60)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
