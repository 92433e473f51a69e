// The oscillator's fill, per frame, next to the plainest loop that makes the
// same tone: one sine per frame, scaled and stored as two 16-bit samples. The
// goal is a fill that costs at most 1.2 times the plain loop per frame.
//
// Each iteration runs one block of each, back to back, and times both on this
// thread's CPU clock, so a busy machine slows both alike and the ratio
// ("vs_plain_sine") stays meaningful.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "audio/null/null_wave_out.h"
#include "audio/oscillator.h"
#include "audio/wave_output.h"

namespace {

constexpr int32_t kBlock = audio::WaveOutput::kBufferBytes;
constexpr int kPlainFrames = kBlock / 4;  // 16-bit stereo

double ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// The plain loop: 1 kHz at 48 kHz, 16-bit stereo, continuing from `k`.
void PlainSineBlock(std::vector<int16_t>& block, uint32_t& k) {
  const double step = 2.0 * std::numbers::pi * 1000.0 / 48000.0;
  for (int f = 0; f < kPlainFrames; ++f) {
    ++k;
    const auto v = static_cast<int16_t>(4095.0 * std::sin(k * step));
    block[2 * f] = v;
    block[2 * f + 1] = v;
  }
}

// The fill in the format of the arguments; with "ramp" every block fades.
void BM_OscillatorFill(benchmark::State& state) {
  const auto bits = static_cast<int16_t>(state.range(0));
  const auto channels = static_cast<int16_t>(state.range(1));
  const bool ramp = state.range(2) != 0;
  audio::WaveOutput output{std::make_shared<audio::NullWaveOutBackend>()};
  output.SetSampleRate(48000);
  output.SetBitsPerSample(bits);
  output.SetNumChannels(channels);
  audio::Oscillator oscillator;
  oscillator.SetFrequency(1000);
  oscillator.Link(&output);
  std::vector<uint8_t> block(kBlock);
  std::vector<int16_t> plain(kBlock / 2);
  uint32_t plainCounter = 0;
  const int frames = kBlock / ((bits + 7) / 8 * channels);

  double fillNs = 0;
  double plainNs = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuNs();
    PlainSineBlock(plain, plainCounter);
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    const double t1 = ThreadCpuNs();
    if (ramp && oscillator.RampToZero() == 1) (void)oscillator.ResumeFromZero();  // out, in, out, ...
    benchmark::DoNotOptimize(oscillator.FillBuffer(block.data(), kBlock));
    benchmark::ClobberMemory();
    const double t2 = ThreadCpuNs();
    plainNs += t1 - t0;
    fillNs += t2 - t1;
  }
  oscillator.Link(nullptr);

  const auto n = static_cast<double>(state.iterations());
  const double fillPerFrame = fillNs / (n * frames);
  const double plainPerFrame = plainNs / (n * kPlainFrames);
  state.counters["fill_ns_per_frame"] = fillPerFrame;
  state.counters["plain_ns_per_frame"] = plainPerFrame;
  state.counters["vs_plain_sine"] = fillPerFrame / plainPerFrame;
}
BENCHMARK(BM_OscillatorFill)
    ->ArgNames({"bits", "channels", "ramp"})
    ->Args({16, 2, 0})  // the sense tone's format
    ->Args({16, 2, 1})
    ->Args({8, 1, 0})
    ->Args({20, 2, 0})
    ->Args({24, 2, 0})
    ->Args({32, 6, 0});

}  // namespace
