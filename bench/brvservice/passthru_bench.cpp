// The passthrough service against alsaloop, each as its own process, on the
// simulated card served in this process, with the same ring geometry (blocks of
// 6000 frames, 48 kHz 16-bit stereo; alsaloop: period 6000, buffer 24000, 250 ms
// latency, no resampling sync). Per run of BRV_BENCH_SECONDS seconds (default 10; 600 for
// the ten-minute check):
//   cpu_ms_per_s   the process's CPU time (user + system, start-up included) per
//                  second of audio (goal: brvservice no more than alsaloop)
//   latency_ms     from a byte captured to the same byte written to playback,
//                  read from ALSA's file plugin in front of the card's playback
//   restarts       brvservice's ring restarts after an xrun, alsaloop's reported
//                  underruns and overruns (goal: 0)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/simulated_card.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

struct Bench {
  test_support::SimulatedCardServer card;
  std::string dir = std::filesystem::path(card.ConfigPath()).parent_path().string();
  std::string tap = dir + "/played.raw";
  std::vector<uint8_t> signal;

  Bench() {
    const std::string config = dir + "/bench.conf";
    std::ofstream(config) << "<" << card.ConfigPath() << ">\n"
                          << "pcm.tap { type file; slave.pcm \"brivanor\"; file \"" << tap
                          << "\"; format \"raw\" }\n"
                          << "pcm.!default { type asym; playback.pcm \"tap\"; capture.pcm \"brivanor\" }\n";
    ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    ::setenv("BRVSERVICE_LOG", "stderr", 1);
    ::setenv("BRVSERVICE_LOG_LEVEL", "debug", 1);
  }
  // Never silent and never the same within a second, so its start is found once.
  void CaptureSignal(long seconds) {
    signal.resize(static_cast<size_t>(seconds) * 192000);
    uint32_t x = 12345;
    for (auto& b : signal) {
      x = x * 1103515245u + 12345u;
      b = static_cast<uint8_t>(1 + (x >> 16) % 255);
    }
    const std::string input = dir + "/signal.raw";
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(signal.data()), signal.size());
    card.card().CaptureFile(input);
    std::filesystem::remove(tap);
  }
  double LatencyMs() const {
    std::ifstream in(tap, std::ios::binary);
    const std::vector<uint8_t> played{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto at = std::search(played.begin(), played.end(), signal.begin(), signal.begin() + 4096);
    if (at == played.end()) return -1;
    return static_cast<double>(at - played.begin()) / 192.0;
  }
};

Bench& TheBench() {
  static auto* bench = new Bench;
  return *bench;
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The child's CPU seconds once it has ended.
double Reap(pid_t pid) {
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return -1;
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long Seconds() {
  const char* text = std::getenv("BRV_BENCH_SECONDS");
  return text != nullptr && std::atol(text) > 0 ? std::atol(text) : 10;
}

int CountLines(const std::string& file, const std::string& line) {
  std::ifstream in(file);
  int count = 0;
  for (std::string l; std::getline(in, l);) count += l == line ? 1 : 0;
  return count;
}

int CountContaining(const std::string& file, const std::string& part) {
  std::ifstream in(file);
  int count = 0;
  for (std::string l; std::getline(in, l);) count += l.find(part) != std::string::npos ? 1 : 0;
  return count;
}

void BM_BrvServicePassthru(benchmark::State& state) {
  Bench& bench = TheBench();
  if (!bench.card.ok()) return state.SkipWithError("the card did not start");
  const long seconds = Seconds();
  const std::string program = std::string(VEXO_BIN_DIR) + "/brvservice";
  const std::string log = bench.dir + "/brvservice.log";
  double cpu = 0, latency = 0;
  int restarts = 0;
  for (auto _ : state) {
    bench.CaptureSignal(seconds + 2);
    std::filesystem::remove(log);
    const pid_t service = Spawn({program, "-debug"}, log);
    for (int i = 0; i < 200 && !std::filesystem::exists(bench.dir + "/BrvPipe"); ++i) std::this_thread::sleep_for(10ms);
    Reap(Spawn({program, "-startpassthru"}, bench.dir + "/client.log"));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Reap(Spawn({program, "-stoppassthru"}, bench.dir + "/client.log"));
    std::this_thread::sleep_for(200ms);
    ::kill(service, SIGINT);
    cpu = Reap(service);
    latency = bench.LatencyMs();
    restarts = CountLines(log, "BrvService: debug: StartBuffers: Play Buffers") - 1;
  }
  state.counters["cpu_ms_per_s"] = cpu * 1000 / static_cast<double>(seconds);
  state.counters["latency_ms"] = latency;
  state.counters["restarts"] = restarts;
}
BENCHMARK(BM_BrvServicePassthru)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AlsaloopPassthru(benchmark::State& state) {
  Bench& bench = TheBench();
  if (!bench.card.ok()) return state.SkipWithError("the card did not start");
  if (!std::filesystem::exists("/usr/bin/alsaloop")) return state.SkipWithError("alsaloop is not installed");
  const long seconds = Seconds();
  const std::string log = bench.dir + "/alsaloop.log";
  double cpu = 0, latency = 0;
  int xruns = 0;
  for (auto _ : state) {
    bench.CaptureSignal(seconds + 2);
    std::filesystem::remove(log);
    // Its own duration (-s) does not end it on this card: it is interrupted instead.
    const pid_t loop = Spawn({"/usr/bin/alsaloop", "-C", "brivanor", "-P", "tap", "-f", "S16_LE", "-c", "2", "-r",
                              "48000", "--period=6000", "--buffer=24000", "-t", "250000", "-S", "0"},
                             log);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    ::kill(loop, SIGINT);
    cpu = Reap(loop);
    latency = bench.LatencyMs();
    xruns = CountContaining(log, "underrun") + CountContaining(log, "overrun");
  }
  state.counters["cpu_ms_per_s"] = cpu * 1000 / static_cast<double>(seconds);
  state.counters["latency_ms"] = latency;
  state.counters["restarts"] = xruns;
}
BENCHMARK(BM_AlsaloopPassthru)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
