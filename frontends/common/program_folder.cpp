/*
 * Finds and starts files in one folder, by default the executable's. Has lists the directory and
 * compares names. Launch tries the exact path first, then a case-insensitive match from a listing.
 */
#include "frontends/common/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace frontend {

ProgramFolder::ProgramFolder() : dir_(QCoreApplication::applicationDirPath()) {}

bool ProgramFolder::Has(const QString& name, bool exactCase) const {
  // System and Hidden widen the listing to dot files and special files, which Launch's listing
  // leaves out.
  const QStringList entries = QDir(dir_).entryList(QDir::Files | QDir::System | QDir::Hidden);
  const Qt::CaseSensitivity sensitivity = exactCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (const QString& entry : entries) {
    if (entry.compare(name, sensitivity) == 0) return true;
  }
  return false;
}

bool ProgramFolder::Launch(const QString& name, const QStringList& arguments, QString* error) const {
  // The sibling may be spelled in another letter case than asked for.
  QString path = Path(name);
  if (!QFileInfo::exists(path)) {
    for (const QString& entry : QDir(dir_).entryList(QDir::Files)) {
      // No break: when several entries differ only in case, the last one listed wins.
      if (entry.compare(name, Qt::CaseInsensitive) == 0) path = Path(entry);
    }
  }
  QProcess process;
  process.setProgram(path);
  process.setArguments(arguments);
  process.setWorkingDirectory(dir_);
  if (process.startDetached()) return true;
  // A file that exists but would not start reports QProcess's reason.
  if (error) *error = QFileInfo::exists(path) ? process.errorString() : QStringLiteral("File not found");
  return false;
}

}  // namespace frontend
