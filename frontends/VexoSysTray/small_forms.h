#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;

namespace systray {

// The question asked when five-point-one speakers seem to have been plugged in.
// The answer: 1 run the wizard, 2 open the control panel, 0 ignore.
class WizardQuestion : public QDialog {
  Q_OBJECT

 public:
  enum Answer { kIgnore = 0, kRunWizard = 1, kNo = 2 };
  explicit WizardQuestion(QWidget* parent = nullptr);
  Answer answer() const { return answer_; }
  // Answers as the user would (the buttons call it).
  void Choose(Answer answer);

 private:
  Answer answer_ = kIgnore;
};

// One alert type's window: the alert's text, shown as plain text whatever it holds.
class NotificationWindow : public QDialog {
  Q_OBJECT

 public:
  explicit NotificationWindow(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString text() const;

 private:
  QPlainTextEdit* txtMessage_;
};

// The passthrough switch: a check box and its help.
class PassThruDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PassThruDialog(bool on, QWidget* parent = nullptr);
  QCheckBox* box() const { return chkPassThru_; }

 Q_SIGNALS:
  void switched(bool on);

 private:
  QCheckBox* chkPassThru_;
};

// The about box: the program's logo, name, version and description.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(const QString& logoPath, QWidget* parent = nullptr);
  QString versionText() const;
};

}  // namespace systray
