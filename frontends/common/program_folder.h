#pragma once

#include <QString>
#include <QStringList>

namespace frontend {

// The folder the program runs from, where its sibling programs, pictures and
// icons sit (the build tree's bin/ has the installed folder's shape).
class ProgramFolder {
 public:
  // The folder of the running executable.
  ProgramFolder();
  explicit ProgramFolder(QString dir) : dir_(std::move(dir)) {}

  const QString& dir() const { return dir_; }
  QString Path(const QString& name) const { return dir_ + "/" + name; }

  // Whether a file of that name is in the folder: the directory is listed and the
  // name found compared with `name`, ignoring letter case unless `exactCase`.
  bool Has(const QString& name, bool exactCase = false) const;

  // Starts the sibling program `name` from the folder, detached, in the folder.
  // false with *error describing why it did not start.
  bool Launch(const QString& name, const QStringList& arguments = {}, QString* error = nullptr) const;

 private:
  QString dir_;
};

}  // namespace frontend
