// The equalizer window's slider against the driver: a fast drag (one position
// every millisecond, the pace of a 1000 Hz mouse) and fast stepping with the
// keyboard, on kreq and the simulator process. Measured: how long the window's
// thread spends on each movement (it must never wait for the driver), the
// changes handed to the sender per second, the requests that reached the driver
// per second, the changes a newer one overtook, and that the last one arrived.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <regex>
#include <thread>
#include <vector>

#include "frontends/common/message_boxes.h"
#include "frontends/common/program_folder.h"
#include "frontends/vexoeq/eq_window.h"
#include "tests/integration/harness/bus_sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;
integration::BusSandbox* g_sandbox = nullptr;
constexpr int kBand = 4;

// The simulated driver's gain of kBand, from `ctl dump dsp`.
double TableGain() {
  const std::string dump = g_sandbox->SimCtl({"dump", "dsp"}).out;
  static const std::regex band(R"((\d+)Hz/(-?[\d.]+)dB)");
  int index = 0;
  for (auto it = std::sregex_iterator(dump.begin(), dump.end(), band); it != std::sregex_iterator(); ++it, ++index) {
    if (index == kBand) return std::stod((*it)[2]);
  }
  return 1e9;
}

struct Run {
  Clock::time_point start;
  std::vector<double> movementUs;
  double seconds = 0;
};

// Moves the slider through `positions`, one every millisecond, by `move`.
template <typename Move>
Run Movements(const std::vector<int>& positions, Move move) {
  Run run;
  run.start = Clock::now();
  Clock::time_point next = run.start;
  for (int position : positions) {
    const Clock::time_point before = Clock::now();
    move(position);
    QCoreApplication::processEvents();
    run.movementUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
    next += std::chrono::milliseconds(1);
    std::this_thread::sleep_until(next);
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - run.start).count();
  return run;
}

// `untilSent`: from the first movement until the last request went out.
void Report(benchmark::State& state, const Run& run, const vexoeq::BandSender::Counts& before,
            const vexoeq::BandSender::Counts& after, double untilSent, double expectedLast) {
  std::vector<double> us = run.movementUs;
  std::sort(us.begin(), us.end());
  state.counters["movements_per_s"] = static_cast<double>(us.size()) / run.seconds;
  state.counters["changes_per_s"] = static_cast<double>(after.posted - before.posted) / run.seconds;
  state.counters["requests_per_s"] = static_cast<double>(after.sent - before.sent) / untilSent;
  state.counters["overtaken"] = static_cast<double>(after.replaced - before.replaced);
  state.counters["changes"] = static_cast<double>(after.posted - before.posted);
  state.counters["requests"] = static_cast<double>(after.sent - before.sent);
  state.counters["movement_median_us"] = us[us.size() / 2];
  state.counters["movement_p99_us"] = us[us.size() * 99 / 100];
  state.counters["movement_max_us"] = us.back();
  const double last = TableGain();
  const bool arrived = std::abs(last - expectedLast) < 0.01;
  state.counters["last_arrived"] = arrived ? 1 : 0;
  if (!arrived) state.SkipWithError("the last movement did not reach the driver");
}

// The build's program folder: libkreq.so and the panel picture.
frontend::ProgramFolder Folder() { return frontend::ProgramFolder(QString::fromStdString(integration::BusSandbox::BinDir())); }

std::vector<int> Sweep() {
  std::vector<int> positions;
  for (int p = 0; p <= vexoeq::kGainTop; ++p) positions.push_back(p);
  for (int p = vexoeq::kGainTop; p >= vexoeq::kGainBottom; --p) positions.push_back(p);
  for (int p = vexoeq::kGainBottom; p <= -37; ++p) positions.push_back(p);
  return positions;
}

// The window on the simulated driver, one sweep of band kBand's slider from 0 up
// to +9, down to -20 and up to -3.7 dB: held and dragged (`held`), or stepped.
void SweepOnce(benchmark::State& state, bool held) {
  frontend::MessageBoxes boxes;
  vexoeq::Form1 window(vexoeq::VexoEqContext{Folder(), boxes});
  window.Start();
  window.show();
  if (window.demo()) return state.SkipWithError(window.device().why().c_str());
  window.sender()->Flush();
  QSlider* slider = window.eqCutSlider(kBand);
  for (auto _ : state) {
    const auto before = window.sender()->counts();
    if (held) slider->setSliderDown(true);
    const Run run = Movements(Sweep(), [slider, held](int p) {
      if (held) {
        slider->setSliderPosition(p);
      } else {
        slider->setValue(p);
      }
    });
    if (held) slider->setSliderDown(false);
    window.sender()->Flush();
    const auto after = window.sender()->counts();
    Report(state, run, before, after, std::chrono::duration<double>(Clock::now() - run.start).count(), -3.7);
  }
  window.close();
}

// Held and dragged: the text (and the driver) follows in whole decibels, then
// where the slider stands when it is let go.
void BM_FastDrag(benchmark::State& state) { SweepOnce(state, true); }
BENCHMARK(BM_FastDrag)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The arrow keys held down: every tenth of a decibel is a change of its own.
void BM_FastSteps(benchmark::State& state) { SweepOnce(state, false); }
BENCHMARK(BM_FastSteps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  {
    // Ends the simulator it started before the process ends.
    integration::BusSandbox sandbox;
    g_sandbox = &sandbox;
    sandbox.InstallBoard();
    sandbox.StartSimulator();
    for (const auto& [name, value] : sandbox.env()) qputenv(name.c_str(), QByteArray::fromStdString(value));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::_Exit(0);
}
