/*
 * Shows the wizard's questions in a modal dialog. Popups::Popup builds a PopupDialog for each
 * question, Fill sets its texts and which controls show, and Popup runs it and reports the button
 * through pressed_. OK sets 0 and accepts, and Cancel sets 1 and rejects; closing the window any
 * other way leaves the 1 that Popup sets before exec.
 */
#include "frontends/SpkWiz/popup_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace spkwiz {

int Popups::Popup(QWidget* parent, const QString& okCaption, const QString& cancelCaption, const QString& message,
                  bool showCheck, const QString& title, bool* showAgain) {
  // A new dialog each time, so nothing from an earlier question carries over.
  PopupDialog dialog(parent);
  return dialog.Popup(okCaption, cancelCaption, message, showCheck, title, showAgain);
}

PopupDialog::PopupDialog(QWidget* parent)
    : QDialog(parent),
      message_(new QLabel(this)),
      ckShowAgain_(new QCheckBox("Show this dialog again", this)),
      okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
  setObjectName("frmDialog");
  message_->setObjectName("message");
  message_->setWordWrap(true);
  // Plain text, so markup-like characters in the message show as written.
  message_->setTextFormat(Qt::PlainText);
  message_->setMinimumWidth(380);
  ckShowAgain_->setObjectName("ckShowAgain");
  ckShowAgain_->setChecked(true);
  okButton_->setObjectName("OKButton");
  cancelButton_->setObjectName("CancelButton");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ckShowAgain_);
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->setSpacing(14);
  layout->addWidget(message_);
  layout->addLayout(buttons);
  connect(okButton_, &QPushButton::clicked, this, [this] {
    pressed_ = 0;
    accept();
  });
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    pressed_ = 1;
    reject();
  });
}

void PopupDialog::Fill(const QString& okCaption, const QString& cancelCaption, const QString& message, bool showCheck,
                       const QString& title, bool showAgain) {
  okButton_->setText(okCaption);
  okButton_->setVisible(!okCaption.isEmpty());
  cancelButton_->setText(cancelCaption);
  cancelButton_->setVisible(!cancelCaption.isEmpty());
  message_->setText(message);
  ckShowAgain_->setVisible(showCheck);
  // Set even when the box is hidden, so Popup hands the caller's value back unchanged.
  ckShowAgain_->setChecked(showAgain);
  setWindowTitle(title);
}

int PopupDialog::Popup(const QString& okCaption, const QString& cancelCaption, const QString& message,
                       bool showCheck, const QString& title, bool* showAgain) {
  // Without showAgain the box starts checked.
  Fill(okCaption, cancelCaption, message, showCheck, title, showAgain ? *showAgain : true);
  pressed_ = 1;
  exec();
  // Written back whether OK, Cancel or closing the window ended the dialog.
  if (showAgain) *showAgain = ckShowAgain_->isChecked();
  return pressed_;
}

}  // namespace spkwiz
