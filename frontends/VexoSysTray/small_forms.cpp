/*
 * Builds four small dialogs of the tray program, each wholly in its constructor, with layouts
 * parented to the dialog. The speaker question stores the clicked answer and accepts. The alert
 * window shows its text read-only and deletes itself when closed. The passthrough dialog forwards
 * check box clicks as its switched signal. The about box shows a scaled logo and a version text
 * padded from the build's version macro.
 */
#include "frontends/VexoSysTray/small_forms.h"

#include <QCheckBox>
#include <QPixmap>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontends/VexoSysTray/help_dialogs.h"

#ifndef VEXO_VERSION
// Used when the build defines no version; versionText then shows Version 0.0.0.
#define VEXO_VERSION "0.0"
#endif
#ifndef VEXO_VERSION_COMMENTS
#define VEXO_VERSION_COMMENTS ""
#endif

namespace systray {

WizardQuestion::WizardQuestion(QWidget* parent) : QDialog(parent, Qt::WindowStaysOnTopHint) {
  setObjectName("frmAskLaunchSpkWiz");
  setWindowTitle(tr("Brivanor Quorant Jacks"));
  auto* text = new QLabel(tr("It appears that you have attached 5.1 speakers.  Would you like to launch the "
                             "Speaker Wizard to automatically configure these?"));
  text->setWordWrap(true);
  text->setFixedWidth(380);
  auto* buttons = new QDialogButtonBox;
  const struct {
    QString caption;
    enum Answer answer;
  } kButtons[] = {{tr("Yes, Run Wizard"), kRunWizard}, {tr("No"), kNo}, {tr("Ignore"), kIgnore}};
  for (const auto& b : kButtons) {
    // ActionRole buttons do not accept or reject the dialog themselves; only Choose ends it.
    QPushButton* button = buttons->addButton(b.caption, QDialogButtonBox::ActionRole);
    // Copied into the lambda, because kButtons lives only until the constructor returns.
    const enum Answer answer = b.answer;
    connect(button, &QPushButton::clicked, this, [this, answer] { Choose(answer); });
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(buttons);
}

// Storing before accept lets exec's caller read answer(); a dialog closed from its frame keeps
// kIgnore.
void WizardQuestion::Choose(enum Answer answer) {
  answer_ = answer;
  accept();
}

NotificationWindow::NotificationWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("frmNotificationMessage");
  setWindowTitle(tr("Brivanor Quorant Jacks"));
  // The window frees itself on close; SysTray holds it through a QPointer, which then reads null.
  setAttribute(Qt::WA_DeleteOnClose);
  txtMessage_ = new QPlainTextEdit;  // plain text: an alert's markup is shown, never interpreted
  txtMessage_->setReadOnly(true);
  txtMessage_->setMinimumSize(360, 110);
  auto* buttons = new QDialogButtonBox;
  QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  // Cancel closes the window, and so deletes it.
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtMessage_);
  layout->addWidget(buttons);
}

void NotificationWindow::SetText(const QString& text) { txtMessage_->setPlainText(text); }

QString NotificationWindow::text() const { return txtMessage_->toPlainText(); }

PassThruDialog::PassThruDialog(bool on, QWidget* parent) : QDialog(parent) {
  setObjectName("frmPassThru");
  setWindowTitle(tr("PassThru "));
  chkPassThru_ = new QCheckBox(tr("PassThru"));
  chkPassThru_->setChecked(on);
  auto* btHelp = new QPushButton(tr("Help"));
  // clicked fires only on user clicks, so the setChecked above emits no switched.
  connect(chkPassThru_, &QCheckBox::clicked, this, &PassThruDialog::switched);
  connect(btHelp, &QPushButton::clicked, this, [this] {
    // The help opens modally and is deleted when it closes.
    ParagraphDialog* help = MakeAboutPass(this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->exec();
  });
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(chkPassThru_);
  layout->addStretch(1);
  layout->addWidget(btHelp);
  setMinimumWidth(260);
}

AboutDialog::AboutDialog(const QString& logoPath, QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle(tr("About Brivanor Control Menu"));
  auto* title = new QLabel(tr("Brivanor Control Menu"));
  title->setObjectName("title");
  auto* lblVersion = new QLabel(versionText());
  lblVersion->setObjectName("lblVersion");
  auto* lblDate = new QLabel(QStringLiteral(VEXO_VERSION_COMMENTS));
  lblDate->setObjectName("lblDate");
  auto* advanced = new QPushButton(tr("Advanced..."), this);
  advanced->setVisible(false);  // part of the form, never shown; it does nothing
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("cmdOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* logo = new QLabel;
  // The logo is fitted into 48 by 48, keeping its proportions; a file that fails to load leaves
  // the label empty.
  logo->setPixmap(QPixmap(logoPath).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto* text = new QVBoxLayout;
  text->addWidget(title);
  text->addWidget(lblVersion);
  text->addWidget(lblDate);
  auto* top = new QHBoxLayout;
  top->addWidget(logo, 0, Qt::AlignTop);
  top->addLayout(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}

QString AboutDialog::versionText() const {
  // Major, minor and revision of the program's version.
  QStringList parts = QString(VEXO_VERSION).split('.');
  while (parts.size() < 3) parts << "0";
  return tr("Version ") + parts[0] + "." + parts[1] + "." + parts[2];
}

}  // namespace systray
