#include "frontends/common/skin.h"

#include <QApplication>
#include <QFile>

#include "frontends/common/program_folder.h"

// The built-in skins live in this static library's resources, which a program
// linking it must register by hand.
static void RegisterBuiltInSkins() { Q_INIT_RESOURCE(skins); }

namespace frontend {

namespace {
QString ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(file.readAll());
}
}  // namespace

QString Skin::Load(const ProgramFolder& folder, const QString& name) {
  // A skin name is a plain file name: no path may reach outside the skins.
  if (name.isEmpty() || name.contains('/') || name.contains("..")) return {};
  QString sheet = ReadAll(folder.Path("skins/" + name + ".qss"));
  if (sheet.isEmpty()) {
    RegisterBuiltInSkins();
    sheet = ReadAll(":/skins/" + name + ".qss");
  }
  return sheet;
}

bool Skin::Apply(QApplication& app, const ProgramFolder& folder, const QString& name) {
  const QString sheet = Load(folder, name);
  if (sheet.isEmpty()) return false;
  app.setStyleSheet(sheet);
  return true;
}

}  // namespace frontend
