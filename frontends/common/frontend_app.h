#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QApplication;
class QTranslator;

namespace frontend {

class Screenshots;
class ProgramFolder;

// What a front end tells about itself on the command line, before any window
// system is needed: --help (or -h) prints the usage, --version the version.
struct ProgramUsage {
  const char* program;      // as typed: "VexoIt"
  const char* summary;      // one sentence: what the program is for
  const char* ownOptions;   // the program's own options' help lines, or ""
};

// Answers --help, -h or --version in argv and returns true (the program then
// ends with 0); false when neither is there.
bool AnswerInformationOptions(int argc, char** argv, const ProgramUsage& usage);

// The command-line options every front end takes, apart from its own.
struct FrontendOptions {
  QString screenshotDir;  // --screenshot DIR
  QStringList rest;       // the program's own arguments, in order (without argv[0])

  static FrontendOptions Parse(const QStringList& arguments);
};

// What every front end does first: its translation for the user's language
// (Qt Linguist files built into the program as :/i18n/<program>_<lang>.qm, the
// English texts being the source), the skin, and screenshots when asked for.
class FrontendSetup {
 public:
  FrontendSetup(QApplication& app, const QString& program, const ProgramFolder& folder,
                const FrontendOptions& options);
  ~FrontendSetup();

  // nullptr unless --screenshot was given.
  Screenshots* screenshots() const { return screenshots_.get(); }

 private:
  std::unique_ptr<QTranslator> translator_;
  std::unique_ptr<Screenshots> screenshots_;
};

}  // namespace frontend
