// The tray notifier against the simulator and a real VexoSrv on a private bus:
//   BM_StartToTrayIcon        connecting, Init, the first count and the icon shown
//   BM_JackChangeToDialog     a JackChange arriving to the jack-event dialog visible
//                             (goal: under 50 ms)
//   BM_IdleCost               the program's resident memory and CPU while nothing
//                             happens, beside an empty Qt Widgets program with a
//                             tray icon (goal: at most 1.5 times its memory, no CPU)
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "VexoSrv/VexoSrv_library.h"
#include "automation/client/connection.h"
#include "frontends/VexoSysTray/jack_event_dialog.h"
#include "frontends/VexoSysTray/systray.h"
#include "tests/frontends/support/over_bus_main.h"
#include "tests/integration/harness/bus_sandbox.h"

namespace {

// Times the tray notifier against a sandboxed bus that main sets up in three ways: starting in
// this process, the delay from a JackChange event to its dialog, and the idle memory and CPU of
// the tray program as a child beside the empty tray program. The sandbox exists only inside
// RunOverBus's callback, which stores it in g_sandbox before any benchmark runs, so every
// benchmark and Client depend on that order. The jack benchmark raises events through its own
// Client connection, while the tray under test opens its own ServerLink.
integration::BusSandbox* g_sandbox = nullptr;
// The same index is passed to the proxy's Jacks collection and to the simulator's plug command, so
// both must name one jack.
constexpr int kHeadphoneJack = 4;

// A second bus client, apart from the tray's link, used to set jack state and raise events; if
// connecting or attaching fails, app stays a default proxy and callers discard the failed results.
struct Client {
  std::unique_ptr<automation::client::Connection> connection;
  vexosrv::proxy::Application app;
  Client() {
    std::string error;
    connection = automation::client::Connection::OpenAddress(vexosrv::kTypeLibrary, g_sandbox->busAddress(), &error);
    automation::Ref<automation::client::RemoteObject> object;
    if (connection && connection->AttachApplication(&object, &error) == automation::S_OK) {
      app = vexosrv::proxy::Application(object);
      (void)app.Init();
    }
  }
  // Looks the jack up afresh on each call; if get_Jacks or Item fails, a default proxy is returned
  // because both results are discarded.
  vexosrv::proxy::Jack Jack(int index) {
    vexosrv::proxy::Jacks jacks;
    vexosrv::proxy::Jack jack;
    (void)app.get_Jacks(&jacks);
    (void)jacks.Item(index, &jack);
    return jack;
  }
};

// Shows nothing and answers every question no, so no modal box can stall a timed run.
class SilentBoxes : public frontend::MessageBoxes {
 public:
  void Show(QWidget*, const QString&, const QString&) override {}
  bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
};

QString BinDir() { return QString::fromStdString(integration::BusSandbox::BinDir()); }

void BM_StartToTrayIcon(benchmark::State& state) {
  for (auto _ : state) {
    frontend::ServerLink link;
    SilentBoxes boxes;
    systray::SysTray tray({link, frontend::ProgramFolder(BinDir()), boxes});
    if (!tray.Start({}) || tray.trayIcon() == nullptr) state.SkipWithError("the tray did not start");
  }
}
BENCHMARK(BM_StartToTrayIcon)->Unit(benchmark::kMillisecond)->Iterations(20);

// Setup leaves the jack unconfigured, with auto-configuration off and every notification on, and
// plugs headphones in the simulator. Each iteration sets the configuration before sending the
// event, so the tray reads headphones when it reacts. The closing wait afterwards is outside the
// manual time.
void BM_JackChangeToDialog(benchmark::State& state) {
  Client client;
  (void)client.app.put_JackSenseMode(systray::SysTray::kShowDialog);
  vexosrv::proxy::Jack jack = client.Jack(kHeadphoneJack);
  (void)jack.put_AutoConfigure(vexosrv::jsbmAllOff);
  (void)jack.put_Notify(vexosrv::jsbmAll);
  (void)jack.put_Configuration(vexosrv::jsNone);
  g_sandbox->SimCtl({"plug", std::to_string(kHeadphoneJack), "headphone"});
  frontend::ServerLink link;
  SilentBoxes boxes;
  systray::SysTray tray({link, frontend::ProgramFolder(BinDir()), boxes});
  tray.Start({});
  vexosrv::proxy::VexoSrvCP events;
  (void)client.app.get_VexoSrvCP(&events);
  for (auto _ : state) {
    (void)jack.put_Configuration(vexosrv::jsHeadphone);
    QElapsedTimer timer;
    timer.start();
    (void)events.SendJackChange(0, kHeadphoneJack, vexosrv::jsHeadphone);
    // Polls the event loop in slices of at most 1 ms; if the dialog never shows, the loop stops at
    // 2000 ms and that 2 s becomes the iteration's time.
    while (!(tray.jackEventDialog() && tray.jackEventDialog()->isVisible()) && timer.elapsed() < 2000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    if (!tray.jackEventDialog()) state.SkipWithError("no dialog");
    // Unplugged again (as the model sees it): the dialog closes.
    (void)jack.put_Configuration(vexosrv::jsNone);
    (void)events.SendJackChange(0, kHeadphoneJack, vexosrv::jsNone);
    QElapsedTimer closing;
    closing.start();
    while (tray.jackEventDialog() && closing.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  g_sandbox->SimCtl({"unplug", std::to_string(kHeadphoneJack)});
}
BENCHMARK(BM_JackChangeToDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A line such as "VmRSS:   5120 kB" yields 5120, since stol skips the spaces and stops at " kB"; 0
// when the line is not found.
long RssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Parsing starts after the last ')' so a command name with spaces or parentheses cannot shift the
// fields; the text there begins at field 3, so the count reaches utime at 14 and stime at 15, both
// in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

// CPU ticks are sampled after 3 s of settling and again 5 s later, so the tick counters cover only
// the idle window, while RSS is read at its end.
void BM_IdleCost(benchmark::State& state) {
  for (auto _ : state) {
    const std::string offscreen = "QT_QPA_PLATFORM=offscreen";
    const pid_t tray = g_sandbox->Spawn({"env", offscreen, integration::BusSandbox::BinDir() + "/VexoSysTray"});
    const pid_t empty = g_sandbox->Spawn({"env", offscreen, VEXO_EMPTY_TRAY_PROGRAM});
    std::this_thread::sleep_for(std::chrono::seconds(3));  // both settled
    const long trayTicks = CpuTicks(tray), emptyTicks = CpuTicks(empty);
    std::this_thread::sleep_for(std::chrono::seconds(5));  // nothing happens
    state.counters["tray_rss_kib"] = static_cast<double>(RssKiB(tray));
    state.counters["empty_rss_kib"] = static_cast<double>(RssKiB(empty));
    state.counters["memory_ratio"] = static_cast<double>(RssKiB(tray)) / static_cast<double>(RssKiB(empty));
    state.counters["tray_idle_cpu_ticks"] = static_cast<double>(CpuTicks(tray) - trayTicks);
    state.counters["empty_idle_cpu_ticks"] = static_cast<double>(CpuTicks(empty) - emptyTicks);
    ::kill(tray, SIGTERM);
    ::kill(empty, SIGTERM);
    integration::BusSandbox::WaitForExit(tray, std::chrono::seconds(5));
    integration::BusSandbox::WaitForExit(empty, std::chrono::seconds(5));
  }
}
BENCHMARK(BM_IdleCost)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  frontend_test::RunOverBus(argc, argv, {.skin = false}, [&](integration::BusSandbox& sandbox) {
    g_sandbox = &sandbox;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  });
}
