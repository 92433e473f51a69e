/*
 * Declares the speaker wizard's window, a QWidget whose progress is kept in state_ and moved on by
 * the public actions (SpeakerSelected, Back, Restart, Finish, Cancel). Callers reach the child
 * controls, the cursor and the saved settings through the accessors. Start returns false when the
 * window is not to be shown. The private members hold the built controls, two timers, the
 * plugged-jack list, the test sequence and the flags that steer closing and unloading. The closed
 * signal is emitted when the window has unloaded.
 */
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "frontends/SpkWiz/looped_sound.h"
#include "frontends/SpkWiz/master_volume.h"
#include "frontends/SpkWiz/saved_settings.h"
#include "frontends/SpkWiz/spkwiz_context.h"
#include "frontends/SpkWiz/spkwiz_rules.h"

// Only pointers to these widgets are held, so forward declarations are enough here and the Qt
// widget headers stay out of this header.
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace frontend {
// The instance is held by unique_ptr over this incomplete type, so the destructor must be defined
// where SingleInstance is complete; that is why it is declared out of line.
class SingleInstance;
}

namespace spkwiz {

// frmWizard: finds out by ear which jack feeds which speakers, programs the
// jacks and the codecs' DAC swaps, plays the test sequence and keeps or undoes it.
class WizardWindow : public QWidget {
  Q_OBJECT

 public:
  // The values are numbered explicitly, so the enumerators' order and their integer values stay
  // fixed.
  enum State { kIntro = 0, kIdentifying = 1, kTestOnly = 2, kTestOnce = 3, kDone = 4 };
  // closeReason_ starts as kWindowClosed, so a close that sets no reason counts as the window
  // being closed.
  enum CloseReason { kFinished = 0, kCancelled = 1, kWindowClosed = 2 };
  static constexpr int kVolumeTickMs = 999;
  static constexpr int kTestTickMs = 500;
  static constexpr int kRestorePauseMs = 2000;

  explicit WizardWindow(SpkWizContext context, QWidget* parent = nullptr);
  ~WizardWindow() override;

  // Start-up. False when the wizard is not shown (another copy runs, no server).
  bool Start();

  // The controls' actions, as the buttons and pictures run them.
  void SpeakerSelected(int speaker);
  void Back();
  void Restart();
  void Finish();
  void Cancel();

  State state() const { return state_; }
  const Cursor& cursor() const { return cursor_; }
  // Converts the vector's size to int for callers who compare it with ints.
  int occupiedCount() const { return static_cast<int>(occupied_.size()); }
  // The jack index (in the server's collection) the sound is on now; -1 beyond the end.
  int currentJack() const;
  // Dereferences saved_ without a check, so it may be called only once saved_ holds settings.
  const SavedSettings& saved() const { return *saved_; }
  const LoopedSound& sound() const { return sound_; }
  bool unloaded() const { return unloaded_; }
  frontend::SingleInstance* instance() const { return instance_.get(); }
  // Indexes the array with operator[], so speaker must lie in 0..kSpeakerCount-1; no bounds check
  // is made.
  QToolButton* speakerPicture(int speaker) const { return image1_[speaker]; }
  QToolButton* noSoundPicture() const { return imgNoSound_; }
  QPushButton* finishButton() const { return cmdFinish_; }
  QPushButton* backButton() const { return cmdBack_; }
  QPushButton* restartButton() const { return cmdRestart_; }
  QPushButton* cancelButton() const { return cmdCancel_; }
  QCheckBox* swapBox() const { return ckSwap_; }
  QScrollBar* volumeBar() const { return VolControl_; }
  QLabel* topBar() const { return lblTopBar_; }
  QProgressBar* progressBar() const { return pbar_; }
  QTimer* testTimer() const { return timerTestSeq_; }

 Q_SIGNALS:
  // The window was unloaded: the program ends.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildForm();
  QWidget* SpeakerCell(int speaker);
  bool ConnectServer();
  void UpdateGUI();
  void StartUserFromBeginning();
  void PlayCurrentHalf();
  void ApplyIdentification();
  void TestSequenceTick();
  void SaveToRegistry();
  void RestoreSettings(bool stop, bool pause, bool notify);
  void Unload();
  bool DriverPresent();
  void PlaySound(const QString& file);
  void StopSound();
  void VolumeTick();
  void VolumeScrolled(int value);
  void ShowSpeakers(int lit);
  void HideWaves();
  void Report(const char* procedure, automation::Status status);
  // check and showAgain default to false and null, so a plain two-button popup passes only the
  // texts.
  int Popup(const QString& ok, const QString& cancel, const QString& message, bool check = false,
            bool* showAgain = nullptr);

  SpkWizContext context_;
  std::unique_ptr<frontend::SingleInstance> instance_;
  std::unique_ptr<SavedSettings> saved_;
  LoopedSound sound_;
  MasterVolume volume_;

  QLabel* lblTopBar_ = nullptr;
  QFrame* frameIntro_ = nullptr;
  QLabel* lblIntro1_ = nullptr;
  QFrame* frameSpkr2_ = nullptr;
  // Value-initialised with {}, so every entry is null until BuildForm fills it.
  std::array<QToolButton*, kSpeakerCount> image1_{};
  std::array<QLabel*, kSpeakerCount> lblSpkr_{};
  std::array<QLabel*, kSpeakerCount> imgWave_{};
  QToolButton* imgNoSound_ = nullptr;
  QCheckBox* ckSwap_ = nullptr;
  QLabel* lblProgress_ = nullptr;
  QProgressBar* pbar_ = nullptr;
  QScrollBar* VolControl_ = nullptr;
  std::array<QLabel*, 2> imgSpkrWave_{};
  QPushButton* cbHelp_ = nullptr;
  QPushButton* cmdRestart_ = nullptr;
  QPushButton* cmdBack_ = nullptr;
  QPushButton* cmdFinish_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QTimer* Timer1_ = nullptr;
  QTimer* timerTestSeq_ = nullptr;

  State state_ = kIntro;
  std::vector<int> occupied_;  // indexes of the plugged jacks in saved_->jacks()
  Cursor cursor_;
  TestSequence sequence_;
  CloseReason closeReason_ = kWindowClosed;
  bool showHelp_ = true;
  bool anotherInstance_ = false;
  bool introLeft_ = false;
  bool fillingSwap_ = false;
  bool mixerOpen_ = false;
  bool unloaded_ = false;
  bool blink_ = false;
  // A std::set, so a name inserted twice is kept only once.
  std::set<QString> missingReported_;
};

}  // namespace spkwiz
