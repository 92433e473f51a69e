/*
 * Provides the start-up steps every front end shares. AnswerInformationOptions scans raw argv for
 * the information options before any QApplication exists. FrontendOptions::Parse splits the
 * arguments into the shared screenshot directory and the program's own arguments. FrontendSetup
 * then installs the translation, applies the default skin and, only when a directory was given,
 * creates the screenshot recorder, owning both for its lifetime.
 */
#include "frontends/common/frontend_app.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstring>

#include "frontends/common/program_folder.h"
#include "frontends/common/screenshots.h"
#include "frontends/common/skin.h"

namespace frontend {

bool AnswerInformationOptions(int argc, char** argv, const ProgramUsage& usage) {
  // Scanning starts at 1 to skip the program name, and the first information option found wins, so
  // `prog --version --help` prints only the version.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", usage.program, VEXO_VERSION);
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      // The program's own option lines go straight before the shared --screenshot line with no
      // separator added.
      std::printf(
          "Usage: %s [OPTION...]\n"
          "  or:  %s --help | -h | --version\n"
          "%s\n"
          "\n"
          "Options:\n"
          "%s"
          "  --screenshot DIR     save a picture of each window as it is shown into DIR\n"
          "  -h, --help           print this help and exit\n"
          "  --version            print the version and exit\n"
          "\n"
          "The program speaks to the VexoSrv audio engine on the session bus\n"
          "(DBUS_SESSION_BUS_ADDRESS) and needs a display (or QT_QPA_PLATFORM=offscreen).\n",
          usage.program, usage.program, usage.summary, usage.ownOptions);
      return true;
    }
  }
  return false;
}

FrontendOptions FrontendOptions::Parse(const QStringList& arguments) {
  FrontendOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    // A trailing `--screenshot` with nothing after it fails both tests and is passed on in rest.
    if (arguments[i] == "--screenshot" && i + 1 < arguments.size()) {
      options.screenshotDir = arguments[++i];
    } else if (arguments[i].startsWith("--screenshot=")) {
      // 13 is the length of `--screenshot=`, so `--screenshot=/tmp/s` gives `/tmp/s`; a later
      // screenshot option overwrites an earlier one.
      options.screenshotDir = arguments[i].mid(13);
    } else {
      options.rest << arguments[i];
    }
  }
  return options;
}

FrontendSetup::FrontendSetup(QApplication& app, const QString& program, const ProgramFolder& folder,
                             const FrontendOptions& options)
    : translator_(std::make_unique<QTranslator>()) {
  // When no file matches the locale, nothing is installed and the English source texts show.
  if (translator_->load(QLocale(), program, "_", ":/i18n")) app.installTranslator(translator_.get());
  Skin::Apply(app, folder);
  if (!options.screenshotDir.isEmpty()) {
    screenshots_ = std::make_unique<Screenshots>(program, options.screenshotDir);
  }
}

// Defined here so unique_ptr can delete the types the header only forward-declares.
FrontendSetup::~FrontendSetup() = default;

}  // namespace frontend
