/*
 * Carries the tray notifier's start-up, menu, stored settings, passthrough switching and shutdown.
 * Start runs RunStartup's steps in order, raising progress_ after each so that FailStartup can
 * report how far it got. Once the server link connects, its signals are routed to the handlers in
 * systray_events.cpp. The menu's actions sit in items_ at fixed indices, and each settings change
 * is written back through WriteStored at once. Shutdown is guarded to run once and turns
 * passthrough off only for the copy that owns the session.
 */
#include "frontends/VexoSysTray/systray.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "frontends/VexoSysTray/jack_event_dialog.h"
#include "frontends/VexoSysTray/server_values.h"
#include "frontends/VexoSysTray/small_forms.h"
#include "frontends/common/screenshots.h"
#include "frontends/common/single_instance.h"

namespace systray {

namespace {
// Key and value names of the notification flags and of the passthrough switch in the server's
// settings store.
constexpr char kNotifyKey[] = "JackSense2";
constexpr char kDoNotDisplay[] = "DoNotDisplayNotifications";
constexpr char kDoNotTimeout[] = "DoNotTimeoutNotifications";
constexpr char kPassThruKey[] = "PassThru";
constexpr char kPassThruValue[] = "bOnOff";
// Tool tips are cut to 64 characters.
constexpr int kToolTipLimit = 64;
constexpr char kProgram[] = "VexoSysTray";

// The menu's items by their index in the menu's control array (3 is not used).
enum MenuIndex { kItemControlPanel = 0, kItemWizard = 1, kItemDoNotDisplay = 2, kItemAbout = 5, kItemExit = 6 };
}  // namespace

// The hidden main form parents the about box and carries the window icon; the code keeps it
// hidden.
SysTray::SysTray(SysTrayContext context, QObject* parent) : QObject(parent), context_(std::move(context)) {
  mainForm_ = std::make_unique<QWidget>();
  mainForm_->setObjectName("frmSysTray");
  mainForm_->setWindowTitle("SysTray");
}

// Shutdown's own guard makes this call do nothing after main's call; the menu has no parent, so it
// is deleted here.
SysTray::~SysTray() {
  Shutdown();
  delete menu_;
}

QAction* SysTray::menuItem(int index) const {
  // Out-of-range indices, and index 3, which is never filled, give nullptr.
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(index)] : nullptr;
}

JackEventDialog* SysTray::jackEventDialog() const { return dialog_; }

NotificationWindow* SysTray::notificationWindow(int type) const {
  return type >= 0 && type < kAlertTypes ? windows_[static_cast<size_t>(type)].data() : nullptr;
}

bool SysTray::Start(const QStringList& arguments) {
  // Reset so that an error message reports the step reached in this run.
  progress_ = 0;
  return RunStartup(arguments);
}

void SysTray::FailStartup(const QString& description) {
  // The number in parentheses is progress_; for example, a failed read of DoNotTimeout shows (7),
  // since progress_ became 7 just before it.
  context_.boxes.Show(nullptr, kTitle,
                      QString("Error initializing Brivanor Control Menu: (%1) %2").arg(progress_).arg(description));
}

bool SysTray::RunStartup(const QStringList& arguments) {
  auto& server = context_.server;
  auto& app = server.application();
  QString error;
  // 1: a clean state.
  counts_ = previous_ = {};
  alertCounts_ = {};
  doNotDisplay_ = doNotTimeout_ = fiveOneMode_ = wizardQuestionOpen_ = false;
  // 2: the command line, compared whole and without regard to letter case.
  for (const QString& argument : arguments) {
    // Both scans cover the whole list, so -invisible counts wherever it appears, and -passthru
    // takes precedence over the normal start.
    if (argument.compare("-invisible", Qt::CaseInsensitive) == 0) invisible_ = true;
  }
  for (const QString& argument : arguments) {
    if (argument.compare("-passthru", Qt::CaseInsensitive) == 0) {
      passthroughMode_ = true;
      RunPassthroughMode();
      // Returning false keeps main out of the event loop once the passthrough dialog has closed.
      return false;
    }
  }
  progress_ = 1;
  // 3: one copy per user session.
  instance_ = std::make_unique<frontend::SingleInstance>(kProgram);
  // A second copy stops here; Shutdown later finds no claim and leaves passthrough untouched.
  if (!instance_->Claim()) return false;
  progress_ = 2;
  // 4: the program folder is the context's; the hidden form has no task-list entry.
  mainForm_->setWindowFlag(Qt::Tool);
  // 5: the server, with its retries; without it the program ends quietly.
  if (!server.Connect(context_.retry, &error)) return false;
  connect(&server, &frontend::ServerLink::serverVanished, this, &SysTray::closeRequested);
  connect(&server, &frontend::ServerLink::terminated, this, &SysTray::OnTerminated);
  // Jack changes go through QueueJackChange, which folds a burst into one recount.
  connect(&server, &frontend::ServerLink::jackChange, this, &SysTray::QueueJackChange);
  connect(&server, &frontend::ServerLink::signalAlert, this, &SysTray::OnSignalAlert);
  progress_ = 3;
  // 6: Init; without a driver the program ends quietly.
  if (automation::Status status = app.Init(); !automation::Succeeded(status)) {
    // From here on a failure shows the message and still returns true, so main runs the event
    // loop.
    FailStartup(frontend::ServerLink::Describe("Init", status));
    return true;
  }
  progress_ = 4;
  int32_t present = 0;
  if (automation::Status status = app.get_DriverPresent(&present); !automation::Succeeded(status)) {
    FailStartup(frontend::ServerLink::Describe("DriverPresent", status));
    return true;
  }
  // With no driver present, the program ends without a message.
  if (present == 0) return false;
  // Read as the server expects its clients to; the values decide nothing.
  int32_t version = 0;
  // Reads Version and then DriverVersion through member pointers into one variable; a failure of
  // either is reported as Version.
  for (auto read : {&vexosrv::proxy::Application::get_Version, &vexosrv::proxy::Application::get_DriverVersion}) {
    if (automation::Status status = (app.*read)(&version); !automation::Succeeded(status)) {
      FailStartup(frontend::ServerLink::Describe("Version", status));
      return true;
    }
  }
  progress_ = 5;
  // 7: the notification flags, written back as the menu would.
  StoredValue stored;
  if (!ReadStored(app, vexosrv::kRegUserThenHKLM, kNotifyKey, kDoNotDisplay, &stored, &error)) {
    FailStartup(error);
    return true;
  }
  progress_ = 6;
  // The read value is written straight back as 0 or 1: a stored 5 becomes 1, and a missing value
  // becomes 0. The menu does not exist yet, so only the flag and the store change.
  SetDoNotDisplay(stored.value >= 1);
  progress_ = 7;
  if (!ReadStored(app, vexosrv::kRegUserThenHKLM, kNotifyKey, kDoNotTimeout, &stored, &error)) {
    FailStartup(error);
    return true;
  }
  SetDoNotTimeout(stored.value >= 1);
  progress_ = 8;
  // 8: what is plugged in now.
  previous_.speakers = 0;
  // A failed recount has already emitted closeRequested.
  if (!Recount()) return false;
  progress_ = 9;
  // 9: the menu and the tray icon.
  BuildMenu();
  progress_ = 10;
  mainForm_->hide();
  iconFile_ = "Logo.ico";
  toolTip_ = QString(kTitle).left(kToolTipLimit);
  if (!invisible_) {
    // No icon is made with -invisible, so nothing here opens the menu in that case.
    tray_ = std::make_unique<QSystemTrayIcon>(QIcon(context_.folder.Path(iconFile_)));
    tray_->setToolTip(toolTip_);
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      // A double click or the context request opens the menu; a single click does nothing.
      if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Context) ShowMenu();
    });
    tray_->show();
    if (context_.screenshots) context_.screenshots->SaveImage(tray_->icon().pixmap(48, 48), "tray-icon");
  }
  progress_ = 11;
  // 10: the server's events.
  if (!server.Subscribe(&error)) {
    FailStartup(error);
    return true;
  }
  progress_ = 12;
  // 11: menu items whose programs are missing.
  items_[kItemControlPanel]->setVisible(context_.folder.Has(kControlPanel));
  progress_ = 13;
  items_[kItemWizard]->setVisible(context_.folder.Has(kSpeakerWizard));
  progress_ = 14;
  // 12: passthrough as the user left it.
  if (PassthroughPresent(false)) {
    if (!ReadStored(app, vexosrv::kRegUser, kPassThruKey, kPassThruValue, &stored, &error)) {
      FailStartup(error);
      return true;
    }
    // A missing switch is stored as 0; stored.value is then 0, so passthrough is sent off.
    if (!stored.found && !WriteStored(app, kPassThruKey, kPassThruValue, 0, &error)) {
      FailStartup(error);
      return true;
    }
    progress_ = 15;
    // The service is told the stored state at every start.
    SendPassthrough(stored.value != 0);
  }
  progress_ = 16;
  // 13: the Exit item.
  int mode = 0;
  if (!ReadMode(&mode)) {
    // ReadMode keeps no status, so the failure is reported as E_FAIL.
    FailStartup(frontend::ServerLink::Describe("JackSenseMode", automation::E_FAIL));
    return true;
  }
  // For example, mode 4 or 12 hides Exit, while mode 3 keeps it.
  items_[kItemExit]->setVisible((mode & kHideExit) == 0);
  progress_ = 17;
  // 14: the equalizer's first band written with its frequency plus one, which
  // makes the engine send the band to the driver once per session.
  vexosrv::proxy::EQ eq;
  vexosrv::proxy::EQBands bands;
  vexosrv::proxy::EQBand band;
  int32_t frequency = 0;
  // Each call runs only if the previous one succeeded, so status holds the first failure.
  automation::Status status = app.get_EQ(&eq);
  if (automation::Succeeded(status)) status = eq.get_EQBands(&bands);
  if (automation::Succeeded(status)) status = bands.Item(0, &band);
  if (automation::Succeeded(status)) status = band.get_Frequency(&frequency);
  if (automation::Succeeded(status)) status = band.put_Frequency(frequency + 1);
  if (!automation::Succeeded(status)) {
    FailStartup(frontend::ServerLink::Describe("Frequency", status));
    return true;
  }
  progress_ = 18;
  // Set only when every step has succeeded.
  started_ = true;
  return true;
}

bool SysTray::RunPassthroughMode() {
  auto& server = context_.server;
  QString error;
  // One connection attempt with no delay, unlike the retries of the normal start.
  if (!server.Connect(frontend::ServerLink::Retry{1, std::chrono::milliseconds(0)}, &error)) {
    context_.boxes.Show(nullptr, kTitle, "Error initializing Brivanor Control Menu: " + error);
    return false;
  }
  auto& app = server.application();
  if (automation::Status status = app.Init(); !automation::Succeeded(status)) {
    context_.boxes.Show(nullptr, kTitle,
                        "Error initializing Brivanor Control Menu: " + frontend::ServerLink::Describe("Init", status));
    return false;
  }
  // This dialog alone needs the service's name spelled exactly.
  const bool present = PassthroughPresent(true);
  StoredValue stored;
  if (present) {
    if (!ReadStored(app, vexosrv::kRegUser, kPassThruKey, kPassThruValue, &stored, &error) ||
        (!stored.found && !WriteStored(app, kPassThruKey, kPassThruValue, 0, &error))) {
      context_.boxes.Show(nullptr, kTitle, "Error initializing Brivanor Control Menu: " + error);
      return false;
    }
  }
  // Without the service the box still opens, unchecked because stored.value stays 0, and clicks
  // change nothing.
  PassThruDialog dialog(stored.value != 0);
  connect(&dialog, &PassThruDialog::switched, this, [this, present](bool on) {
    if (!present) return;
    QString writeError;
    // A failed write is dropped, and the service is told either way.
    WriteStored(context_.server.application(), kPassThruKey, kPassThruValue, on ? 1 : 0, &writeError);
    SendPassthrough(on);
  });
  // Blocks until the dialog closes; RunStartup then returns false.
  dialog.exec();
  return true;
}

void SysTray::BuildMenu() {
  // Built once; a second call leaves the menu and items_ as they are.
  if (menu_) return;
  menu_ = new QMenu(tr("&SysTray"));
  menu_->setObjectName("mPopupSys");
  items_[kItemControlPanel] = menu_->addAction(tr("Brivanor &Quorant Jacks\u2122"), this, [this] {
    Launch(kControlPanel, tr("Error launching Brivanor Quorant Jacks: "));
  });
  items_[kItemWizard] = menu_->addAction(tr("&Brivanor Speaker Wizard"), this, [this] {
    Launch(kSpeakerWizard, tr("Error launching Brivanor Speaker Wizard: "));
  });
  items_[kItemDoNotDisplay] = menu_->addAction(tr("Do &not display notifications"));
  items_[kItemDoNotDisplay]->setCheckable(true);
  items_[kItemDoNotDisplay]->setChecked(doNotDisplay_);
  connect(items_[kItemDoNotDisplay], &QAction::triggered, this, [this] { SetDoNotDisplay(!doNotDisplay_); });
  // The separator takes index 4.
  items_[4] = menu_->addSeparator();
  items_[kItemAbout] = menu_->addAction(tr("&About Brivanor Control Menu"), this, [this] {
    AboutDialog about(context_.folder.Path("Logo.ico"), mainForm_.get());
    about.exec();
  });
  items_[kItemExit] = menu_->addAction(tr("&Exit"), this, &SysTray::ExitAsked);
}

void SysTray::ShowMenu() {
  mainForm_->raise();
  if (menu_) menu_->popup(QCursor::pos());
}

void SysTray::ExitAsked() {
  if (context_.boxes.AskYesNo(nullptr, tr("Brivanor Quorant Jacks"),
                              tr("Are you sure you would like Brivanor Quorant Jacks to stop monitoring your "
                                 "audio jacks?"))) {
    // The request reaches main's queued quit; a No answer keeps monitoring.
    Q_EMIT closeRequested();
  }
}

void SysTray::SetDoNotDisplay(bool on) {
  // Keeps the flag, the menu check and the open dialog's own setting in step, then stores 0 or 1;
  // a failed write is ignored.
  doNotDisplay_ = on;
  if (items_[kItemDoNotDisplay]) items_[kItemDoNotDisplay]->setChecked(on);
  if (dialog_) dialog_->SetDoNotDisplay(on);
  QString error;
  WriteStored(context_.server.application(), kNotifyKey, kDoNotDisplay, on ? 1 : 0, &error);
}

void SysTray::SetDoNotTimeout(bool on) {
  doNotTimeout_ = on;
  QString error;
  WriteStored(context_.server.application(), kNotifyKey, kDoNotTimeout, on ? 1 : 0, &error);
}

bool SysTray::ReadMode(int* mode) {
  int32_t value = 0;
  // *mode is left unchanged when the read fails.
  if (!automation::Succeeded(context_.server.application().get_JackSenseMode(&value))) return false;
  *mode = value;
  return true;
}

void SysTray::Launch(const char* program, const QString& failurePrefix, const QString& failureText) {
  QString error;
  if (context_.folder.Launch(program, {}, &error)) return;
  // A given failureText replaces both the prefix and the launcher's error: the menu items pass a
  // prefix, while the event dialogs pass fixed text.
  context_.boxes.Show(nullptr, kTitle, failureText.isEmpty() ? failurePrefix + error : failureText);
}

bool SysTray::PassthroughPresent(bool exactCase) const {
  return context_.folder.Has(kPassthroughService, exactCase);
}

void SysTray::SendPassthrough(bool on) {
  // The launch result is not checked.
  context_.folder.Launch(kPassthroughService, {on ? "-startpassthru" : "-stoppassthru"});
}

void SysTray::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // A second copy that found the first one running leaves its passthrough alone.
  const bool ownsSession = instance_ && instance_->claimed();
  // Passthrough mode is excluded, because there the user set the switch in the dialog.
  if (ownsSession && !passthroughMode_ && PassthroughPresent(false)) SendPassthrough(false);
  if (tray_) {
    tray_->hide();
    tray_.reset();
  }
  // The jack dialog and every alert window still alive are closed.
  if (dialog_) dialog_->close();
  for (auto& window : windows_) {
    if (window) window->close();
  }
}

}  // namespace systray
