// VexoIt: the control panel of the retaskable jacks.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "automation/client/connection.h"
#include "frontends/VexoIt/main_window.h"
#include "frontends/VexoIt/vexoit_names.h"
#include "frontends/common/frontend_app.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/server_link.h"

int main(int argc, char** argv) {
  // The information options are answered before any QApplication exists, and the program then ends
  // with 0.
  if (frontend::AnswerInformationOptions(argc, argv, {"VexoIt",
      "The control panel of the retaskable jacks: what is plugged in, and each jack's function, automatic or chosen.",
      ""})) {
    return 0;
  }
  int code = 0;
  {
    QApplication app(argc, argv);
    app.setApplicationName(vexoit::kProgram);
    app.setApplicationDisplayName(vexoit::kCaption);
    // The program ends only through the window's closed signal.
    app.setQuitOnLastWindowClosed(false);
    const frontend::FrontendOptions options = frontend::FrontendOptions::Parse(app.arguments());
    const frontend::ProgramFolder folder;
    frontend::FrontendSetup setup(app, vexoit::kProgram, folder, options);
    frontend::ServerLink server;
    frontend::MessageBoxes boxes;
    {
      vexoit::Main window(vexoit::VexoItContext{server, folder, boxes, setup.screenshots()});
      // The queued quit is delivered by the event loop, so a closed emitted before exec still ends
      // it once exec starts.
      QObject::connect(&window, &vexoit::Main::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
      if (window.Start()) code = app.exec();
    }
    // The window is destroyed before the server link closes, and the application is destroyed
    // before the bus closes.
    server.Close();
  }
  automation::client::Connection::CloseBus();
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit runs no static destructors and flushes nothing, hence the explicit flushes.
  std::_Exit(code);
}
