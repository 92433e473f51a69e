#include "frontends/common/frontend_app.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include "frontends/common/program_folder.h"
#include "frontends/common/screenshots.h"
#include "frontends/common/skin.h"

namespace frontend {

FrontendOptions FrontendOptions::Parse(const QStringList& arguments) {
  FrontendOptions options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--screenshot" && i + 1 < arguments.size()) {
      options.screenshotDir = arguments[++i];
    } else if (arguments[i].startsWith("--screenshot=")) {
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
  if (translator_->load(QLocale(), program, "_", ":/i18n")) app.installTranslator(translator_.get());
  Skin::Apply(app, folder);
  if (!options.screenshotDir.isEmpty()) {
    screenshots_ = std::make_unique<Screenshots>(program, options.screenshotDir);
  }
}

FrontendSetup::~FrontendSetup() = default;

}  // namespace frontend
