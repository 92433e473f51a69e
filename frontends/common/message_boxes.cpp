/*
 * Default message boxes: each call builds a modal QMessageBox on the stack, forces plain text, and
 * blocks in exec until the user closes it.
 */
#include "frontends/common/message_boxes.h"

#include <QMessageBox>

namespace frontend {

void MessageBoxes::Show(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);  // server and error texts are never markup
  box.exec();
}

bool MessageBoxes::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace frontend
