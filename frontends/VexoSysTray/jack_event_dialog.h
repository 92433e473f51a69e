#pragma once

#include <QDialog>
#include <QTimer>

#include "frontends/VexoSysTray/jack_event_rules.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace systray {

// The small dialog that tells what a jack has been configured for: a picture, the
// text, the way to the control panel, and a five-second countdown.
class JackEventDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kCountdownStart = 5;

  // `doNotTimeout`/`doNotDisplay`: the program's flags when the dialog opens.
  JackEventDialog(bool doNotTimeout, bool doNotDisplay, QWidget* parent = nullptr);

  // Shows `row` with the picture from `picturePath` (a missing file leaves the
  // picture empty) and starts the countdown again.
  void ShowRow(const DialogRow& row, const QString& picturePath);
  // The program's do-not-display flag changed elsewhere (the tray menu).
  void SetDoNotDisplay(bool on);
  // Puts the dialog at the bottom right of the screen's available area.
  void PlaceBottomRight();

  DialogKind kind() const { return kind_; }
  int countdown() const { return countdown_; }
  QString prompt() const;
  bool hasPicture() const;
  QCheckBox* timeoutBox() const { return chkTimeout_; }
  QCheckBox* dontShowBox() const { return chkDontShow_; }
  QPushButton* configureButton() const { return cmdVexoIt_; }

  // One second passed (the timer's tick).
  void Tick();

 Q_SIGNALS:
  void doNotTimeoutChanged(bool on);
  void doNotDisplayChanged(bool on);
  void configureRequested();
  void helpRequested();

 private:
  void UpdateTimeoutText();

  QLabel* picDevice_;
  QLabel* lblPrompt_;
  QPushButton* cmdVexoIt_;
  QPushButton* cmdHelp_;
  QCheckBox* chkDontShow_;
  QCheckBox* chkTimeout_;
  QTimer timer1_;
  DialogKind kind_ = kKindMic;
  int countdown_ = kCountdownStart;
  bool doNotTimeout_;
};

}  // namespace systray
