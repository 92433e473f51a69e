#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

#include "frontends/VexoSysTray/device_counts.h"
#include "frontends/VexoSysTray/systray_context.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace frontend {
class SingleInstance;
}

namespace systray {

class JackEventDialog;
class NotificationWindow;

// The tray notifier: the hidden main form with the tray icon and its menu, the
// start-up, the server's events and the dialogs they open.
class SysTray : public QObject {
  Q_OBJECT

 public:
  // The JackSenseMode flags this program reads.
  enum ModeFlag {
    kOfferWizard = 1,
    kUpdateIcon = 2,
    kHideExit = 4,
    kShowDialog = 8,
    kKeepDialogPlace = 16,
  };
  static constexpr int kAlertTypes = 4;
  static constexpr const char* kTitle = "Brivanor Control Menu\u2122";

  explicit SysTray(SysTrayContext context, QObject* parent = nullptr);
  ~SysTray() override;

  // Runs the start-up with the program's own arguments. false when the program
  // should end now (another copy runs, no server or driver, passthrough mode done).
  bool Start(const QStringList& arguments);
  // What the program does as it closes (passthrough off, icon away, dialog closed).
  void Shutdown();

  // What a test or the review looks at.
  int progress() const { return progress_; }
  const DeviceCounts& counts() const { return counts_; }
  bool doNotDisplay() const { return doNotDisplay_; }
  bool doNotTimeout() const { return doNotTimeout_; }
  bool fiveOneMode() const { return fiveOneMode_; }
  JackEventDialog* jackEventDialog() const;
  NotificationWindow* notificationWindow(int type) const;
  QSystemTrayIcon* trayIcon() const { return tray_.get(); }
  const QString& toolTip() const { return toolTip_; }
  const QString& iconFile() const { return iconFile_; }
  QMenu* menu() const { return menu_; }
  QAction* menuItem(int index) const;

  // The menu's toggle of do-not-display.
  void SetDoNotDisplay(bool on);
  void SetDoNotTimeout(bool on);

 Q_SIGNALS:
  // The program should end (Exit, the driver terminated, the server gone, a failure).
  void closeRequested();

 private:
  bool RunStartup(const QStringList& arguments);
  void FailStartup(const QString& description);
  bool RunPassthroughMode();
  void BuildMenu();
  void ShowMenu();
  void ExitAsked();

  void QueueJackChange();
  void HandleJackChange();
  bool Recount();
  void RunDialogLogic(int mode);
  void AskWizard();
  void UpdateTrayIcon();
  void OnSignalAlert(int type, int subType, int flags, const QString& text);
  void OnTerminated(int reason);

  void Launch(const char* program, const QString& failurePrefix, const QString& failureText = {});
  bool PassthroughPresent(bool exactCase) const;
  void SendPassthrough(bool on);
  bool ReadMode(int* mode);

  SysTrayContext context_;
  int progress_ = 0;
  bool invisible_ = false;
  bool passthroughMode_ = false;
  bool started_ = false;
  bool shutDown_ = false;
  bool doNotDisplay_ = false;
  bool doNotTimeout_ = false;
  bool fiveOneMode_ = false;
  bool wizardQuestionOpen_ = false;
  bool jackChangeQueued_ = false;
  DeviceCounts counts_;
  DeviceCounts previous_;
  std::array<int, kAlertTypes> alertCounts_{};
  std::array<QPointer<NotificationWindow>, kAlertTypes> windows_{};
  QPointer<JackEventDialog> dialog_;
  std::unique_ptr<frontend::SingleInstance> instance_;
  std::unique_ptr<QWidget> mainForm_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  QMenu* menu_ = nullptr;
  std::array<QAction*, 7> items_{};
  QString toolTip_;
  QString iconFile_;
};

}  // namespace systray
