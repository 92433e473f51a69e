// TinyQJ2: the compact dialog that shares the board's few jacks between functions.
#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "automation/client/connection.h"
#include "frontends/TinyQJ2/jack_sharing.h"
#include "frontends/TinyQJ2/tinyqj_dialog.h"
#include "frontends/common/frontend_app.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/server_link.h"

// Builds the Qt application, the translator, the server link and the dialog, runs the event loop
// only if the dialog is shown, and ends the process with the loop's result.
int main(int argc, char** argv) {
  // The information options are answered before any QApplication exists, and the program then ends
  // with 0.
  if (frontend::AnswerInformationOptions(argc, argv, {"TinyQJ2",
      "The compact jack-sharing dialog: speaker set-ups, the shared microphone and headphone jacks, the centre/LFE swap.",
      ""})) {
    return 0;
  }
  // code stays 0 unless the event loop runs. The inner block ends the application and its objects
  // before the bus is closed.
  int code = 0;
  {
    QApplication app(argc, argv);
    app.setApplicationName(tinyqj::TinyQJ::kProgram);
    app.setApplicationDisplayName(tinyqj::TinyQJ::kCaption);
    const frontend::FrontendOptions options = frontend::FrontendOptions::Parse(app.arguments());
    const frontend::ProgramFolder folder;
    // The texts follow the user's locale: German and French, else English.
    const tinyqj::UserLanguage language = tinyqj::LanguageFromEnvironment();
    QTranslator translator;
    // The translator is installed only if the file loads; otherwise the source texts are shown.
    if (translator.load(folder.Path(language.translationFile()))) app.installTranslator(&translator);
    frontend::FrontendSetup setup(app, tinyqj::TinyQJ::kProgram, folder, options);
    frontend::ServerLink server;
    frontend::MessageBoxes boxes;
    {
      tinyqj::TinyQJ dialog(tinyqj::TinyQJContext{server, boxes, setup.screenshots()});
      // Queued, so quit is posted to the event loop rather than run inside the call that emits the
      // signal.
      QObject::connect(&dialog, &tinyqj::TinyQJ::closedAndRestored, &app, &QCoreApplication::quit,
                       Qt::QueuedConnection);
      // When another copy runs or start-up fails, exec is never entered and the exit code stays 0.
      if (dialog.Start() == tinyqj::TinyQJ::StartResult::kShown) code = app.exec();
    }
    server.Close();
  }
  automation::client::Connection::CloseBus();
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit skips atexit handlers and static destructors, which is why the output streams are
  // flushed by hand first.
  std::_Exit(code);
}
