// vexoeq: the graphic equalizer window, on kreq loaded into this process.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "frontends/common/frontend_app.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/single_instance.h"
#include "frontends/vexoeq/eq_window.h"

// When the call reports that it has answered an information option, the program ends with 0 before
// any Qt application is made.
int main(int argc, char** argv) {
  if (frontend::AnswerInformationOptions(argc, argv, {"vexoeq",
      "The graphic equalizer of the codec: a gain slider for each band, with its frequency and bandwidth, and presets.",
      ""})) {
    return 0;
  }
  int code = 0;
  {
    QApplication app(argc, argv);
    app.setApplicationName(vexoeq::Form1::kProgram);
    app.setApplicationDisplayName(vexoeq::Form1::kCaption);
    const frontend::FrontendOptions options = frontend::FrontendOptions::Parse(app.arguments());
    // One window per session: a second start brings the first forward.
    frontend::SingleInstance instance(vexoeq::Form1::kProgram);
    if (!instance.Claim()) {
      frontend::SingleInstance::ActivateRunning(vexoeq::Form1::kProgram);
      // std::_Exit ends this second start at once, without destructors or atexit handlers; its
      // only job was to bring the running window forward.
      std::_Exit(0);
    }
    const frontend::ProgramFolder folder;
    frontend::FrontendSetup setup(app, vexoeq::Form1::kProgram, folder, options);
    frontend::MessageBoxes boxes;
    {
      // The window lives in an inner block so that it is destroyed before the boxes, the setup and
      // the application it depends on.
      vexoeq::Form1 window(vexoeq::VexoEqContext{folder, boxes});
      QObject::connect(&instance, &frontend::SingleInstance::activated, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
      });
      // Queued, so quit is only posted and runs after closeEvent has returned and emitted closed.
      QObject::connect(&window, &vexoeq::Form1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
      window.Start();
      window.show();
      code = app.exec();
    }
  }
  // std::_Exit does not flush stdio buffers, so output still waiting in them is written here.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
