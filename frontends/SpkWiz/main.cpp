// SpkWiz: the speaker setup wizard.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "audio/system_mixer.h"
#include "audio/wave_out_backend.h"
#include "automation/client/connection.h"
#include "frontends/SpkWiz/popup_dialog.h"
#include "frontends/SpkWiz/spkwiz_names.h"
#include "frontends/SpkWiz/wizard_window.h"
#include "frontends/common/frontend_app.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/server_link.h"

int main(int argc, char** argv) {
  if (frontend::AnswerInformationOptions(argc, argv, {"SpkWiz",
      "The speaker setup wizard: finds by ear which speaker is on which jack and sets the jacks up to match.",
      ""})) {
    return 0;
  }
  int code = 0;
  {
    QApplication app(argc, argv);
    app.setApplicationName(spkwiz::kProgram);
    app.setApplicationDisplayName(spkwiz::kCaption);
    // Quitting is left to the window's `closed` signal, so closing a popup or any other last
    // window does not end the event loop.
    app.setQuitOnLastWindowClosed(false);
    const frontend::FrontendOptions options = frontend::FrontendOptions::Parse(app.arguments());
    const frontend::ProgramFolder folder;
    frontend::FrontendSetup setup(app, spkwiz::kProgram, folder, options);
    frontend::ServerLink server;
    spkwiz::Popups popups;
    {
      spkwiz::WizardWindow window(spkwiz::SpkWizContext{server, folder, popups,
                                                        audio::WaveOutBackendFromEnvironment(),
                                                        audio::MakeAlsaMixer(), setup.screenshots()});
      // Queued, so quit runs from the event loop after the handler that emitted `closed` has
      // returned.
      QObject::connect(&window, &spkwiz::WizardWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
      // When Start fails the loop never runs and the exit code stays 0.
      if (window.Start()) code = app.exec();
    }
    server.Close();
  }
  automation::client::Connection::CloseBus();
  // _Exit skips static destructors and atexit handlers, so both streams are flushed by hand just
  // before it.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
