#pragma once

#include <QString>

class QWidget;

namespace frontend {

// The message boxes a program shows. The desktop's boxes by default; a test
// hands in one that records the texts and answers for the user.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // An information or error box with an OK button; returns when it is closed.
  virtual void Show(QWidget* parent, const QString& title, const QString& text);
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(QWidget* parent, const QString& title, const QString& text);
};

}  // namespace frontend
