// The control panel's idle cost: CPU of the panel and of the engine over seconds
// of nothing happening, and the driver requests per refresh while it runs.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

#include "automation/client/connection.h"
#include "tests/integration/harness/bus_sandbox.h"

namespace {

integration::BusSandbox* g_sandbox = nullptr;
constexpr int kQuietSeconds = 10;
constexpr double kTicksPerRefresh = 1000.0 / 333.0;

long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);
    if (i == 15) break;
  }
  return ticks;
}

std::string Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::ostringstream s;
  s << std::put_time(&tm, "%H:%M:%S") << '.' << std::setw(3) << std::setfill('0') << ms;
  return s.str();
}

// Driver requests the simulator logged since `since` (its log lines start with the time).
double DriverRequestsSince(const std::string& since) {
  std::istringstream log(g_sandbox->SimCtl({"log", "20000"}).out);
  std::string line;
  double count = 0;
  while (std::getline(log, line)) {
    if (line.substr(0, since.size()) >= since) ++count;
  }
  return count;
}

void BM_IdlePanel(benchmark::State& state) {
  for (auto _ : state) {
    // The engine runs only while a client holds it, so its own polling of the
    // driver (the sense manager's ticks) is counted in with the panel's.
    const pid_t panel =
        g_sandbox->Spawn({"env", "QT_QPA_PLATFORM=offscreen", integration::BusSandbox::BinDir() + "/VexoIt"});
    std::this_thread::sleep_for(std::chrono::seconds(3));  // started and settled
    const pid_t server = g_sandbox->OwnerPid();
    if (server <= 0) {
      state.SkipWithError("the engine is not running");
      return;
    }
    const long panelTicks = CpuTicks(panel), serverTicks = CpuTicks(server);
    const std::string start = Now();
    std::this_thread::sleep_for(std::chrono::seconds(kQuietSeconds));
    const double withPanel = DriverRequestsSince(start);
    const double tck = static_cast<double>(sysconf(_SC_CLK_TCK)) * kQuietSeconds / 100.0;
    state.counters["panel_cpu_percent"] = static_cast<double>(CpuTicks(panel) - panelTicks) / tck;
    state.counters["server_cpu_percent"] = static_cast<double>(CpuTicks(server) - serverTicks) / tck;
    state.counters["driver_requests_per_refresh"] = withPanel / (kQuietSeconds * kTicksPerRefresh);
    ::kill(panel, SIGTERM);
    integration::BusSandbox::WaitForExit(panel, std::chrono::seconds(5));
  }
}
BENCHMARK(BM_IdlePanel)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  {
    integration::BusSandbox sandbox;
    sandbox.InstallBoard();
    sandbox.StartSimulator();
    sandbox.StartBus();
    g_sandbox = &sandbox;
    // Starts the engine before anything is measured.
    sandbox.Run({"vexoctl", "get", "Codecs/0", "ChipID"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  automation::client::Connection::CloseBus();
  std::fflush(stdout);
  std::_Exit(0);
}
