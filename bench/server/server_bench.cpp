// VexoSrv on a private bus against a trivial Qt D-Bus echo server measured in the
// same run: one member call round trip, activation to first reply, idle resident
// memory, and CPU time per idle polling tick.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/integration/harness/bus_sandbox.h"

namespace {

using integration::BusSandbox;
using Clock = std::chrono::steady_clock;

// The bus name VexoSrv owns and the object path of its Application, which the getter, Init and
// put_PollingPeriod calls address.
const QString kVexo = QStringLiteral("com.brivanor.VexoSrv");
const QString kEcho = QStringLiteral("com.brivanor.BenchEcho");
const QString kApplication = QStringLiteral("/com/brivanor/VexoSrv/Application");

// One sandbox, bus and client connection for the whole run.
struct World {
  // Created in the constructor body rather than as a member initialiser, so it exists only after
  // the QCoreApplication below.
  std::unique_ptr<BusSandbox> sandbox;
  // Starts as an unconnected connection with an empty name; connectToBus replaces it once the
  // sandbox bus is running.
  QDBusConnection bus{QString()};

  World() {
    // Static because QCoreApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "vexosrv-bench";
    static char* argv[] = {name, nullptr};
    // Reuses an application object if one exists; the one made here is never deleted and lasts for
    // the process.
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    sandbox = std::make_unique<BusSandbox>();
    // A bus activation file naming the echo server binary, so the first call to kEcho starts it on
    // this private bus.
    std::ofstream(sandbox->dir() + "/services/com.brivanor.BenchEcho.service")
        << "[D-BUS Service]\nName=com.brivanor.BenchEcho\nExec=" << BENCH_ECHO_SERVER << "\n";
    sandbox->InstallBoard();
    sandbox->StartSimulator();
    sandbox->StartBus();
    // All benchmark calls go through this one connection, named "bench".
    bus = QDBusConnection::connectToBus(QString::fromStdString(sandbox->busAddress()), "bench");
  }

  // Blocks for up to 20 s; a timeout or bus error comes back as an error message, so callers check
  // the message type.
  QDBusMessage Call(const QString& service, const QString& path, const QString& interface, const QString& method,
                    const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    return bus.call(call, QDBus::Block, 20000);
  }
  // Prefixes the interface, so "IApplication" becomes "com.brivanor.VexoSrv.IApplication".
  QDBusMessage Vexo(const QString& path, const QString& interface, const QString& method, const QVariantList& args = {}) {
    return Call(kVexo, path, "com.brivanor.VexoSrv." + interface, method, args);
  }
  // The echo server answers any path and method alike, so the getter name only mirrors the VexoSrv
  // call being compared.
  QDBusMessage Echo() {
    return Call(kEcho, "/com/brivanor/BenchEcho/Application", "com.brivanor.BenchEcho.Any", "get_PollingPeriod");
  }
  // Success is a reply whose first argument is 0; when VexoSrv has no owner on the bus, this call
  // is what gets it activated.
  bool HoldApplication() {
    const QDBusMessage r = Vexo("/com/brivanor/VexoSrv", "ClassFactory", "CreateInstance", {QString("VexoSrv.Application")});
    return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toInt() == 0;
  }
  // Asks the bus daemon for the owner's pid; a failed query yields 0.
  pid_t Owner(const QString& name) { return static_cast<pid_t>(bus.interface()->servicePid(name).value()); }
  // After SIGKILL and up to 5 s of waiting, spins until the bus drops the name, so the next call
  // starts a fresh process instead of reaching the dying one.
  void Stop(const QString& name) {
    const pid_t pid = Owner(name);
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    BusSandbox::WaitForExit(pid, std::chrono::seconds(5));
    while (bus.interface()->isServiceRegistered(name).value()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// One World, built on first use and shared by every benchmark in the run.
World& TheWorld() {
  static World world;
  return world;
}

// atol skips the spaces and stops at " kB", so "VmRSS:   5120 kB" gives 5120; 0 when the line or
// the file is missing.
long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// The command name in parentheses may contain spaces, so parsing starts after the last ')'; utime
// and stime are fields 14 and 15, in clock ticks, so 30 + 20 ticks at 100 per second gives 0.5 s.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  long utime = 0;
  long stime = 0;
  fields >> utime >> stime;
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void BM_VexoSrvGetPollingPeriod(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.HoldApplication()) state.SkipWithError("no Application");
  for (auto _ : state) {
    QDBusMessage r = w.Vexo(kApplication, "IApplication", "get_PollingPeriod");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_VexoSrvGetPollingPeriod)->Unit(benchmark::kMicrosecond);

void BM_EchoServerRoundTrip(benchmark::State& state) {
  World& w = TheWorld();
  // The first call outside the timed loop activates the echo server, so the loop times round trips
  // only.
  w.Echo();
  for (auto _ : state) {
    QDBusMessage r = w.Echo();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_EchoServerRoundTrip)->Unit(benchmark::kMicrosecond);

// Each iteration starts the program by activation and waits for its first reply.
void BM_VexoSrvActivationToFirstReply(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    // Removing the owner first makes HoldApplication pay for a full start-up plus the first reply.
    w.Stop(kVexo);
    const auto start = Clock::now();
    const bool ok = w.HoldApplication();
    // Manual time keeps the Stop outside the measurement.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!ok) state.SkipWithError("activation failed");
  }
}
// A fixed 15 iterations, since each one restarts the process.
BENCHMARK(BM_VexoSrvActivationToFirstReply)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_EchoServerActivationToFirstReply(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    w.Stop(kEcho);
    const auto start = Clock::now();
    const QDBusMessage r = w.Echo();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (r.type() != QDBusMessage::ReplyMessage) state.SkipWithError("activation failed");
  }
}
BENCHMARK(BM_EchoServerActivationToFirstReply)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// Idle resident memory: VexoSrv with an initialised Application on the simulated
// codec, and the echo server, both after a second of idling.
void BM_IdleResidentMemory(benchmark::State& state) {
  World& w = TheWorld();
  w.HoldApplication();
  w.Vexo(kApplication, "IApplication", "Init");
  // Makes sure the echo server is running before both are left idle.
  w.Echo();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(RssKb(w.Owner(kVexo)));
  }
  const double vexo = static_cast<double>(RssKb(w.Owner(kVexo)));
  const double echo = static_cast<double>(RssKb(w.Owner(kEcho)));
  state.counters["vexosrv_kB"] = vexo;
  state.counters["echo_kB"] = echo;
  // For example 12000 / 6000 gives 2; 0 when the echo server's size could not be read, avoiding a
  // division by zero.
  state.counters["ratio"] = echo > 0 ? vexo / echo : 0;
}
BENCHMARK(BM_IdleResidentMemory)->Iterations(1);

// CPU time per idle polling tick: the Application ticking every 20 ms with nothing
// plugged in, measured from the process's own CPU counters over 3 s.
void BM_IdlePollingTickCpu(benchmark::State& state) {
  World& w = TheWorld();
  w.HoldApplication();
  w.Vexo(kApplication, "IApplication", "Init");
  w.Vexo(kApplication, "IApplication", "put_PollingPeriod", {20});
  const pid_t pid = w.Owner(kVexo);
  double perTick = 0;
  for (auto _ : state) {
    const double before = CpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Ticks are inferred from wall time, for example 3.0 s / 0.020 = 150; the CPU delta is the
    // whole process's, not the tick's alone.
    const double ticks = std::chrono::duration<double>(Clock::now() - start).count() / 0.020;
    perTick = (CpuSeconds(pid) - before) / ticks;
  }
  state.counters["cpu_us_per_tick"] = perTick * 1e6;
  // The shared VexoSrv outlives this benchmark, so the period is set to 333 ms again.
  w.Vexo(kApplication, "IApplication", "put_PollingPeriod", {333});
}
BENCHMARK(BM_IdlePollingTickCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
