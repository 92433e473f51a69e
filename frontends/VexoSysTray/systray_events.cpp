// The server's events: jack changes with their dialog and tray icon, alerts, and
// the driver's end.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "frontends/VexoSysTray/help_dialogs.h"
#include "frontends/VexoSysTray/jack_event_dialog.h"
#include "frontends/VexoSysTray/jack_event_rules.h"
#include "frontends/VexoSysTray/server_values.h"
#include "frontends/VexoSysTray/small_forms.h"
#include "frontends/VexoSysTray/systray.h"
#include "frontends/common/screenshots.h"
#include "frontends/common/single_instance.h"

namespace systray {

namespace {
// The same 64-character limit as the start-up's tool tip.
constexpr int kToolTipLimit = 64;
// The location code a front-panel jack reports; AskWizard compares jack locations with it.
constexpr int kFrontPanel = 1;
constexpr int kFrontJacksOfFiveOne = 2;  // more front jacks than this look like five-point-one speakers
}  // namespace

// counts_ changes only on success; a failed read emits closeRequested, and callers return at once.
bool SysTray::Recount() {
  std::vector<JackReading> jacks;
  QString error;
  if (!ReadJacks(context_.server.application(), &jacks, &error)) {
    // Counting that fails leaves nothing sensible to show.
    Q_EMIT closeRequested();
    return false;
  }
  counts_ = CountDevices(jacks, fiveOneMode_);
  return true;
}

// Every JackChange asks for the same thing, a recount of all jacks (the event's
// arguments are not used), so a burst of them waiting in the queue is one recount.
void SysTray::QueueJackChange() {
  // Cleared at the start of HandleJackChange, so a change arriving while it runs queues one more
  // pass.
  if (jackChangeQueued_) return;
  jackChangeQueued_ = true;
  QMetaObject::invokeMethod(this, &SysTray::HandleJackChange, Qt::QueuedConnection);
}

void SysTray::HandleJackChange() {
  jackChangeQueued_ = false;
  auto& app = context_.server.application();
  int32_t configurationMode = 0;
  // While the server reports configuration mode, the change is skipped and counts_ and previous_
  // stay unchanged; a failed read does not block the change.
  if (automation::Succeeded(app.get_bConfigurationMode(&configurationMode)) && configurationMode != 0) return;
  // previous_ keeps the counts from before this change for every comparison below.
  previous_ = counts_;
  if (!Recount()) return;
  int mode = 0;
  if (!ReadMode(&mode)) return;
  // The dialog follows its own flag, ahead of and apart from the wizard and icon flags.
  if ((mode & kShowDialog) && !doNotDisplay_) RunDialogLogic(mode);
  if ((mode & (kOfferWizard | kUpdateIcon)) == 0) return;
  const bool iconTracked = (mode & kUpdateIcon) != 0;
  const DeviceCounts& now = counts_;
  const DeviceCounts& before = previous_;
  // If only badMics changed, the wizard is not considered and just the icon is refreshed; if
  // nothing changed at all, the function returns and the icon stays as it was.
  if (now.mics == before.mics && now.headphones == before.headphones && now.lineIns == before.lineIns &&
      now.speakers == before.speakers && now.frontJacks == before.frontJacks) {
    if (now.badMics == before.badMics && now.badHeadphones == before.badHeadphones &&
        now.badSpeakers == before.badSpeakers) {
      return;
    }
    if (iconTracked) UpdateTrayIcon();
    return;
  }
  if (!fiveOneMode_) {
    // With kOfferWizard set, frontJacks going from 2 to 3 asks, 3 to 4 asks again, and 1 to 2 does
    // not; the modal question comes before the icon update.
    if ((mode & kOfferWizard) && now.frontJacks > before.frontJacks && now.frontJacks > kFrontJacksOfFiveOne) {
      AskWizard();
    }
    if (iconTracked) UpdateTrayIcon();
    return;
  }
  // In five-point-one mode, front jacks falling to zero end the mode; a failed listing skips the
  // reset, but the mode still ends.
  if (now.frontJacks == 0) {
    // The speakers are gone from the front: the jacks sense for themselves again.
    fiveOneMode_ = false;
    std::vector<vexosrv::proxy::Jack> jacks;
    QString error;
    if (ListJacks(app, &jacks, &error)) {
      for (auto& jack : jacks) {
        vexosrv::JackSenseBitmaps autoConfigure{};
        vexosrv::JackSenseBitmaps supported{};
        // Only jacks held on override get their supported bitmap back.
        if (automation::Succeeded(jack.get_AutoConfigure(&autoConfigure)) && autoConfigure == vexosrv::jsbmOverride &&
            automation::Succeeded(jack.get_AutoConfigureSupported(&supported))) {
          // A jack that refuses keeps what it has; the others still go back.
          (void)jack.put_AutoConfigure(supported);
        }
      }
    }
  }
  if (iconTracked) UpdateTrayIcon();
}

void SysTray::RunDialogLogic(int mode) {
  const std::optional<DialogRow> row = ChooseDialogRow(previous_, counts_);
  if (!row) {
    // With no new device, the dialog closes only if the device that opened it was removed.
    if (dialog_ && DeviceOfKindRemoved(dialog_->kind(), previous_, counts_)) dialog_->close();
    return;
  }
  // The control panel, when it runs, shows the change itself: it comes forward instead.
  if (frontend::SingleInstance::ActivateRunning(kControlPanel)) return;
  const QString picture = context_.folder.Path(row->picture);
  // An open dialog only changes its row and picture; it is not moved or raised again.
  if (dialog_) {
    dialog_->ShowRow(*row, picture);
    return;
  }
  // Made without a parent; dialog_ is a QPointer, so it reads null if the dialog is destroyed.
  dialog_ = new JackEventDialog(doNotTimeout_, doNotDisplay_);
  dialog_->setWindowIcon(QIcon(context_.folder.Path("Logo.ico")));
  connect(dialog_, &JackEventDialog::doNotTimeoutChanged, this, &SysTray::SetDoNotTimeout);
  connect(dialog_, &JackEventDialog::doNotDisplayChanged, this, &SysTray::SetDoNotDisplay);
  connect(dialog_, &JackEventDialog::configureRequested, this, [this] {
    Launch(kControlPanel, {},
           tr("Brivanor Quorant Jacks is not in same directory Brivanor Control Menu launched from.  Can't launch "
              "application."));
  });
  connect(dialog_, &JackEventDialog::helpRequested, this, [this] {
    ParagraphDialog* help = MakeJackEventHelp();
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->show();
  });
  dialog_->ShowRow(*row, picture);
  dialog_->show();
  // Placed once shown: the skin and the window frame have their size by then.
  if ((mode & kKeepDialogPlace) == 0) dialog_->PlaceBottomRight();
  dialog_->raise();
  dialog_->activateWindow();
}

void SysTray::AskWizard() {
  // While exec runs, alert windows are held back; exec's nested event loop still delivers queued
  // jack changes.
  wizardQuestionOpen_ = true;
  WizardQuestion question;
  question.exec();
  wizardQuestionOpen_ = false;
  switch (question.answer()) {
    case WizardQuestion::kRunWizard: {
      // Set before the jacks change: auto-configured jacks go to override, and front-panel jacks
      // with something plugged in become speakers.
      fiveOneMode_ = true;
      std::vector<vexosrv::proxy::Jack> jacks;
      QString error;
      if (ListJacks(context_.server.application(), &jacks, &error)) {
        for (auto& jack : jacks) {
          vexosrv::JackSenseBitmaps autoConfigure{};
          if (automation::Succeeded(jack.get_AutoConfigure(&autoConfigure)) && autoConfigure != 0) {
            (void)jack.put_AutoConfigure(vexosrv::jsbmOverride);
          }
          vexosrv::AC97JackLocationCode location{};
          int32_t state = 0;
          if (automation::Succeeded(jack.get_Location(&location)) && location == kFrontPanel &&
              automation::Succeeded(jack.QuerySwitch(&state)) && state == vexosrv::kSomethingPluggedIn) {
            (void)jack.put_Configuration(vexosrv::jsSpkr);  // the wizard sets what is left
          }
        }
      }
      // The wizard is launched even when listing the jacks failed.
      Launch(kSpeakerWizard, {},
             tr("Brivanor Speaker Wizard is not in same directory Brivanor Control Menu launched from.  Can't "
                "launch Brivanor Speaker Wizard."));
      break;
    }
    case WizardQuestion::kNo:
      Launch(kControlPanel, {},
             tr("Brivanor Quorant Jacks is not in same directory Brivanor Control Menu launched from.  Can't launch "
                "application."));
      break;
    case WizardQuestion::kIgnore:
      break;
  }
}

void SysTray::UpdateTrayIcon() {
  const TrayLook look = ChooseTrayLook(counts_, fiveOneMode_);
  const QPixmap picture(context_.folder.Path(look.icon));
  if (picture.isNull()) return;  // a missing icon changes nothing
  const QIcon icon(picture);
  // iconFile_ and toolTip_ change only when the picture loaded.
  iconFile_ = look.icon;
  toolTip_ = tr(look.toolTip).left(kToolTipLimit);
  mainForm_->setWindowIcon(icon);
  if (tray_) {
    tray_->setIcon(icon);
    tray_->setToolTip(toolTip_);
    if (context_.screenshots) context_.screenshots->SaveImage(icon.pixmap(48, 48), "tray-icon");
  }
}

// Counts display and clear messages per alert type. For example, two display alerts of type 1 open
// one window with the first text and leave the count at 2; the first clear drops it to 1 and the
// window stays, and the second clear closes it. subType is not used.
void SysTray::OnSignalAlert(int type, int subType, int flags, const QString& text) {
  if (type < 0 || type >= kAlertTypes) return;
  const auto index = static_cast<size_t>(type);
  if (flags & vexosrv::kNotifyDisplay) {
    // Suppressed alerts are not counted.
    if (doNotDisplay_ || wizardQuestionOpen_) return;
    if (++alertCounts_[index] != 1) return;
    // A window deleted on close is made again.
    if (!windows_[index]) windows_[index] = new NotificationWindow;
    windows_[index]->SetText(text);
    windows_[index]->show();
    windows_[index]->raise();
    windows_[index]->activateWindow();
    return;
  }
  if (--alertCounts_[index] <= 0) {
    // Clamped at 0, so extra clears cannot push the count below zero.
    alertCounts_[index] = 0;
    if (windows_[index]) {
      windows_[index]->close();
      windows_[index] = nullptr;
    }
  }
}

void SysTray::OnTerminated(int reason) {
  // Other reasons are ignored.
  if (reason == vexosrv::kDriverTerminated) Q_EMIT closeRequested();
}

}  // namespace systray
