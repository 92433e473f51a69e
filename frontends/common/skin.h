#pragma once

#include <QString>

class QApplication;

namespace frontend {

class ProgramFolder;

// The suite's look as a Qt style sheet, one file per skin: skins/<name>.qss in the
// program folder when a user dropped one there, else the one built into the
// program. Set on the application, it reaches every window as it is made.
class Skin {
 public:
  static constexpr const char* kDefault = "brivanor";

  // The style sheet of `name`; empty when there is no such skin.
  static QString Load(const ProgramFolder& folder, const QString& name = kDefault);
  // Loads `name` and applies it to the application; false when it is missing.
  static bool Apply(QApplication& app, const ProgramFolder& folder, const QString& name = kDefault);
};

}  // namespace frontend
