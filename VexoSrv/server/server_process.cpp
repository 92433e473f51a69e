#include "VexoSrv/server/server_process.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/core/application.h"
#include "VexoSrv/core/class_factory.h"
#include "VexoSrv/server/allocator_settings.h"
#include "VexoSrv/server/qt_polling_timer.h"
#include "VexoSrv/server/shutdown_monitor.h"
#include "VexoSrv/server/termination_signals.h"
#include "VexoSrv/server/vexosrv_bus_library.h"
#include "automation/dbus/bus_exporter.h"
#include "automation/error_info.h"
#include "automation/module.h"

namespace vexosrv {

namespace {

// Runs a function when the scope ends, however it ends.
template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { f_(); }

 private:
  F f_;
};

// Anything that holds the server's only thread this long makes every client wait.
constexpr std::chrono::milliseconds kSlowWork{100};

void ReportSlowWork(EngineLog* log, const std::string& what, std::chrono::milliseconds held) {
  Log(log, LogLevel::kWarning, what + " held the server's thread " + std::to_string(held.count()) + " ms");
}

// Runs `work` and reports it when it was slow.
template <class F>
void Timed(EngineLog* log, const char* what, F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  if (held > kSlowWork) ReportSlowWork(log, what, held);
}

}  // namespace

int RunServer(const ServerOptions& options) {
  EngineLog* log = options.log;
  // A start that fails is told to whoever started the program, wherever the log goes.
  auto failed = [&](const std::string& text) {
    Log(log, LogLevel::kError, text);
    if (options.failuresAlsoOnStderr || log == nullptr) std::fprintf(stderr, "VexoSrv: %s\n", text.c_str());
    return 1;
  };
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return failed("no session bus (" + bus.lastError().message().toStdString() +
                  "): run it in a desktop session, or set DBUS_SESSION_BUS_ADDRESS (dbus-run-session gives one)");
  }

  std::unique_ptr<QtPollingTimer> timer;
  ClassFactory factory([&timer, log] {
    ApplicationEnvironment environment;
    environment.timer = timer.get();
    environment.log = log;
    return environment;
  });
  timer = std::make_unique<QtPollingTimer>([&factory, log] {
    Timed(log, "the polling tick", [&factory] {
      if (Application* app = factory.RunningApplication()) app->Tick();
    });
  });
  timer->SetPeriod(static_cast<int32_t>(options.startPeriod.count()));

  // Pre-activation keeps one Application for the life of the process; a failing
  // one leaves a normal start.
  automation::Ref<automation::IDispatch> kept;
  if (options.service && automation::Succeeded(factory.CreateObject("Application", &kept))) {
    auto* app = dynamic_cast<IApplication*>(kept.get());
    if (const automation::Status status = app != nullptr ? app->Init() : automation::E_NOINTERFACE;
        automation::Failed(status)) {
      // The server still serves; a client's Init tries again.
      Log(log, LogLevel::kWarning,
          "the Application made at start (-Service) did not initialise: " +
              std::string(automation::StatusName(status)) + " " + automation::TakeErrorInfo());
    }
  }

  automation::dbus::ExportedLibrary library = MakeVexoSrvLibrary(factory);
  library.slowAfter = kSlowWork;
  library.slowWork = [log](const std::string& what, std::chrono::milliseconds held) {
    ReportSlowWork(log, what, held);
  };
  const QString busName = QString::fromUtf8(library.types->busName.data(),
                                            static_cast<qsizetype>(library.types->busName.size()));
  automation::dbus::BusExporter exporter(std::move(library), bus);

  // Runs on the main thread: the count is checked once more, since a call may have
  // created an object after the monitor looked.
  auto quitIfIdle = [&] {
    if (automation::Module::LockCount() != 0 || exporter.ShuttingDown()) return;
    Log(log, LogLevel::kInfo,
        "stopping: no client has held an object for " + std::to_string(options.quietPeriod.count()) + " ms");
    exporter.BeginShutdown();
    timer->SetPeriod(0);
    QCoreApplication::quit();
  };
  ShutdownMonitor monitor(options.quietPeriod, &automation::Module::LockCount, [&] {
    QMetaObject::invokeMethod(&exporter, quitIfIdle, Qt::QueuedConnection);
  });
  automation::Module::SetOnZero([&monitor] { monitor.Signal(); });
  // Every way out lets go of the pre-activated Application before the factory
  // and the timer it ticks go.
  const ScopeExit teardown([&] {
    automation::Module::SetOnZero({});
    kept.reset();
  });
  TerminationSignals terminations([&](const std::string& why) {
    if (exporter.ShuttingDown()) return;
    Log(log, LogLevel::kInfo, "stopping: " + why);
    exporter.BeginShutdown();
    kept.reset();
    timer->SetPeriod(0);
    QCoreApplication::quit();
  });

  // Objects first, the name last: a client that sees the name finds everything.
  if (!exporter.Register()) {
    return failed("cannot serve the object paths: " + bus.lastError().message().toStdString());
  }
  if (!bus.registerService(busName)) {
    return failed("cannot own the bus name " + busName.toStdString() + " (" + bus.lastError().message().toStdString() +
                  "): another VexoSrv serves this bus; use that one, or end it first");
  }
  Log(log, LogLevel::kInfo,
      "serving " + busName.toStdString() + " on the session bus (pid " + std::to_string(::getpid()) + ")");

  monitor.Start();
  // Memory freed after a burst of large calls goes back to the system soon after.
  QTimer trim;
  QObject::connect(&trim, &QTimer::timeout, [log] { Timed(log, "returning free memory", &ReturnFreeHeapMemory); });
  trim.start(1000);
  // Started by a call that creates nothing (attach to a running server, say), the
  // process would otherwise never see its count drop and never end.
  if (automation::Module::LockCount() == 0) monitor.Signal();

  QCoreApplication::exec();

  automation::Module::SetOnZero({});
  monitor.Stop();
  bus.unregisterService(busName);
  std::this_thread::sleep_for(options.exitDelay);
  Log(log, LogLevel::kInfo, "ended");
  return 0;
}

}  // namespace vexosrv
