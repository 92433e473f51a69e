// The main of a front end's Qt program run against a private bus: the board
// installed, the simulator process started, a bus that activates the real
// VexoSrv, and the program's QApplication on it.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "automation/client/connection.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/skin.h"
#include "tests/integration/harness/bus_sandbox.h"

namespace frontend_test {

struct OverBusOptions {
  std::string board = "default.json";
  bool offscreen = true;  // false: the display the test was started on (a tray host)
  bool skin = true;       // the suite's skin, as the programs apply it
};

// Runs `body` (which returns the number of failures) and ends the process with
// its verdict.
[[noreturn]] inline void RunOverBus(int argc, char** argv, const OverBusOptions& options,
                                    const std::function<int(integration::BusSandbox&)>& body) {
  int failures = 0;
  {
    integration::BusSandbox sandbox;
    sandbox.InstallBoard(options.board);
    sandbox.StartSimulator(options.board);
    sandbox.StartBus();
    // The program under test speaks to the sandbox's bus as its session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(sandbox.busAddress()));
    if (options.offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (options.skin) {
      frontend::Skin::Apply(app, frontend::ProgramFolder(QString::fromStdString(integration::BusSandbox::BinDir())));
    }
    failures = body(sandbox);
  }
  // As the programs do: the bus closed before the static destructors run.
  automation::client::Connection::CloseBus();
  std::fflush(stdout);
  std::_Exit(failures == 0 ? 0 : 1);
}

}  // namespace frontend_test
