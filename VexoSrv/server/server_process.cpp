#include "VexoSrv/server/server_process.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <cstdio>
#include <thread>

#include "VexoSrv/VexoSrv_interfaces.h"
#include "VexoSrv/core/class_factory.h"
#include "VexoSrv/server/qt_polling_timer.h"
#include "VexoSrv/server/shutdown_monitor.h"
#include "VexoSrv/server/termination_signals.h"
#include "VexoSrv/server/vexosrv_bus_library.h"
#include "automation/dbus/bus_exporter.h"
#include "automation/module.h"

namespace vexosrv {

int RunServer(const ServerOptions& options) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "VexoSrv: no session bus: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }

  QtPollingTimer timer(&TickApplication);
  timer.SetPeriod(static_cast<int32_t>(options.startPeriod.count()));
  SetApplicationEnvironmentProvider([&timer] {
    ApplicationEnvironment environment;
    environment.timer = &timer;
    return environment;
  });

  // Pre-activation keeps one Application for the life of the process; a failing
  // one leaves a normal start.
  automation::Ref<automation::IDispatch> kept;
  if (options.service && automation::Succeeded(CreateObject("Application", &kept))) {
    if (auto* app = dynamic_cast<IApplication*>(kept.get())) app->Init();
  }

  automation::dbus::ExportedLibrary library = MakeVexoSrvLibrary();
  const QString busName = QString::fromUtf8(library.types->busName.data(),
                                            static_cast<qsizetype>(library.types->busName.size()));
  automation::dbus::BusExporter exporter(std::move(library), bus);

  // Runs on the main thread: the count is checked once more, since a call may have
  // created an object after the monitor looked.
  auto quitIfIdle = [&] {
    if (automation::Module::LockCount() != 0 || exporter.ShuttingDown()) return;
    exporter.BeginShutdown();
    timer.SetPeriod(0);
    QCoreApplication::quit();
  };
  ShutdownMonitor monitor(options.quietPeriod, &automation::Module::LockCount, [&] {
    QMetaObject::invokeMethod(&exporter, quitIfIdle, Qt::QueuedConnection);
  });
  automation::Module::SetOnZero([&monitor] { monitor.Signal(); });
  TerminationSignals terminations([&] {
    exporter.BeginShutdown();
    kept.reset();
    timer.SetPeriod(0);
    QCoreApplication::quit();
  });

  // Objects first, the name last: a client that sees the name finds everything.
  if (!exporter.Register()) {
    std::fprintf(stderr, "VexoSrv: cannot serve the object paths: %s\n", qPrintable(bus.lastError().message()));
    automation::Module::SetOnZero({});
    kept.reset();
    SetApplicationEnvironmentProvider({});
    return 1;
  }
  if (!bus.registerService(busName)) {
    std::fprintf(stderr, "VexoSrv: cannot own the bus name %s (is another VexoSrv running?) %s\n",
                 qPrintable(busName), qPrintable(bus.lastError().message()));
    automation::Module::SetOnZero({});
    kept.reset();
    SetApplicationEnvironmentProvider({});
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
  kept.reset();
  SetApplicationEnvironmentProvider({});
  return 0;
}

}  // namespace vexosrv
