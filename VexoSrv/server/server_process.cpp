#include "VexoSrv/server/server_process.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/core/application.h"
#include "VexoSrv/core/class_factory.h"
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

}  // namespace

int RunServer(const ServerOptions& options) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "VexoSrv: no session bus: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }

  std::unique_ptr<QtPollingTimer> timer;
  ClassFactory factory([&timer] {
    ApplicationEnvironment environment;
    environment.timer = timer.get();
    return environment;
  });
  timer = std::make_unique<QtPollingTimer>([&factory] {
    if (Application* app = factory.RunningApplication()) app->Tick();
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
      std::fprintf(stderr, "VexoSrv: the pre-activated Application did not initialise: %s %s\n",
                   std::string(automation::StatusName(status)).c_str(), automation::TakeErrorInfo().c_str());
    }
  }

  automation::dbus::ExportedLibrary library = MakeVexoSrvLibrary(factory);
  const QString busName = QString::fromUtf8(library.types->busName.data(),
                                            static_cast<qsizetype>(library.types->busName.size()));
  automation::dbus::BusExporter exporter(std::move(library), bus);

  // Runs on the main thread: the count is checked once more, since a call may have
  // created an object after the monitor looked.
  auto quitIfIdle = [&] {
    if (automation::Module::LockCount() != 0 || exporter.ShuttingDown()) return;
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
  TerminationSignals terminations([&] {
    exporter.BeginShutdown();
    kept.reset();
    timer->SetPeriod(0);
    QCoreApplication::quit();
  });

  // Objects first, the name last: a client that sees the name finds everything.
  if (!exporter.Register()) {
    std::fprintf(stderr, "VexoSrv: cannot serve the object paths: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  if (!bus.registerService(busName)) {
    std::fprintf(stderr, "VexoSrv: cannot own the bus name %s (is another VexoSrv running?) %s\n",
                 qPrintable(busName), qPrintable(bus.lastError().message()));
    return 1;
  }

  monitor.Start();
  // Started by a call that creates nothing (attach to a running server, say), the
  // process would otherwise never see its count drop and never end.
  if (automation::Module::LockCount() == 0) monitor.Signal();

  QCoreApplication::exec();

  automation::Module::SetOnZero({});
  monitor.Stop();
  bus.unregisterService(busName);
  std::this_thread::sleep_for(options.exitDelay);
  return 0;
}

}  // namespace vexosrv
