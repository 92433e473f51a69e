// VexoSysTray: the tray notifier of the jacks.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "automation/client/connection.h"
#include "frontends/VexoSysTray/systray.h"
#include "frontends/common/frontend_app.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/server_link.h"

// When AnswerInformationOptions reports that it answered the command line, the program ends with 0
// before any Qt object is made.
int main(int argc, char** argv) {
  if (frontend::AnswerInformationOptions(argc, argv, {"VexoSysTray",
      "The jacks' tray notifier of the Brivanor audio suite: a tray icon and menu, and a dialog when something is plugged into a jack.",
      "  -invisible           run without the tray icon\n"
      "  -passthru            show only the passthrough switch, then end\n"})) {
    return 0;
  }
  int code = 0;
  {
    QApplication app(argc, argv);
    app.setApplicationName("VexoSysTray");
    app.setApplicationDisplayName("Brivanor Control Menu");
    // The program lives in the tray: closing its last dialog must not end it.
    app.setQuitOnLastWindowClosed(false);
    const frontend::FrontendOptions options = frontend::FrontendOptions::Parse(app.arguments());
    const frontend::ProgramFolder folder;
    frontend::FrontendSetup setup(app, "VexoSysTray", folder, options);
    frontend::ServerLink server;
    frontend::MessageBoxes boxes;
    {
      systray::SysTray tray(systray::SysTrayContext{server, folder, boxes, setup.screenshots()});
      // The connection is queued, so a closeRequested emitted inside Start, before exec runs,
      // still takes effect once the event loop starts.
      QObject::connect(&tray, &systray::SysTray::closeRequested, &app, &QCoreApplication::quit,
                       Qt::QueuedConnection);
      if (tray.Start(options.rest)) code = app.exec();
      // Shutdown runs whether or not exec ran, and the inner scope destroys the tray before the
      // server link is closed.
      tray.Shutdown();
    }
    server.Close();
  }
  automation::client::Connection::CloseBus();
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit skips static destructors and atexit handlers and does not flush C streams, which is why
  // the flushes come first; the exit code is exec's result, or 0 when exec never ran.
  std::_Exit(code);
}
