#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "VexoSrv/VexoSrv_proxies.h"
#include "frontends/TinyQJ2/jack_sharing.h"
#include "frontends/TinyQJ2/tinyqj_context.h"

class QCheckBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace frontend {
class SingleInstance;
}

namespace tinyqj {

class JackPlug;

// TinyQJ: the small fixed-size dialog that picks one of the board's speaker
// set-ups, which of two jacks is the microphone and which the headphone output
// when the set-up shares them, and the centre/LFE swap. Nothing reaches the
// server before Apply or Ok, except that the jacks stop configuring and
// notifying on their own while the dialog is open (put back on close).
class TinyQJ : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kProgram = "TinyQJ2";
  static constexpr const char* kCaption = "Maravel Jack Sharing";

  explicit TinyQJ(TinyQJContext context, QWidget* parent = nullptr);
  ~TinyQJ() override;

  enum class StartResult { kShown, kOtherCopyRuns, kFailed };
  // Start-up: single copy, the server, the jacks quietened, the texts, the
  // choices; shows the dialog. kFailed after the error box (the dialog closed).
  StartResult Start();

  bool connected() const { return connected_; }
  bool smallForm() const { return smallForm_; }
  int selectedSetup() const { return selected_; }
  int32_t currentSetupId() const { return currentId_; }
  int32_t lastCommittedId() const { return lastCommitted_; }

  QGroupBox* setupFrame() const { return spkrConfig_; }
  QGroupBox* micFrame() const { return micFrame_; }
  QGroupBox* headphoneFrame() const { return hpFrame_; }
  QRadioButton* setupOption(int i) const { return setupOptions_[static_cast<size_t>(i)]; }
  QRadioButton* micOption(int i) const { return micOptions_[static_cast<size_t>(i)]; }
  QRadioButton* headphoneOption(int i) const { return hpOptions_[static_cast<size_t>(i)]; }
  QCheckBox* swapChannels() const { return swap_; }
  QLabel* selectionDisplay(int i) const { return displays_[static_cast<size_t>(i)]; }
  JackPlug* jackPlug(int i) const { return plugs_[static_cast<size_t>(i)]; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* applyButton() const { return apply_; }
  frontend::SingleInstance* instance() const { return instance_.get(); }

 public Q_SLOTS:
  void ChooseSetup(int position);
  // Writes the choices to the server; false (after an error box) when a call failed.
  bool Apply();
  void Ok();

 Q_SIGNALS:
  // The dialog has closed and put the jacks back.
  void closedAndRestored();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  struct SavedJack {
    vexosrv::proxy::Jack jack;
    vexosrv::JackSense configuration{};
    vexosrv::JackSenseBitmaps autoConfigure{};
    vexosrv::JackSenseBitmaps notify{};
  };

  void BuildControls();
  void LoadTexts();
  bool ConnectServer(QString* error);
  bool SaveAndQuietJacks(QString* error);
  bool PlaceFromSettings(QString* error);
  bool ShowSetupOptions(QString* error);
  bool ShowAlternateFrames(QString* error);
  bool ShowJackPictures(QString* error);
  bool ChooseInitialSetup(QString* error);
  bool Refresh(QString* error);
  void UseSmallForm();
  void Finish();
  QString DeviceName(int32_t device) const;
  bool Check(automation::Status status, const char* what, QString* error) const;

  TinyQJContext context_;
  std::unique_ptr<frontend::SingleInstance> instance_;
  bool connected_ = false;
  bool finished_ = false;
  bool smallForm_ = false;
  vexosrv::proxy::Codec codec0_;
  std::vector<SavedJack> jacks_;
  std::vector<int32_t> setupIds_;  // the offered set-ups, at most four
  int selected_ = -1;
  int32_t currentId_ = 0;
  int32_t lastCommitted_ = 0;

  QGridLayout* grid_ = nullptr;
  QWidget* side_ = nullptr;
  QGroupBox* spkrConfig_ = nullptr;
  QGroupBox* micFrame_ = nullptr;
  QGroupBox* hpFrame_ = nullptr;
  std::array<QRadioButton*, kMaxSetupOptions> setupOptions_{};
  std::array<QRadioButton*, 2> micOptions_{};
  std::array<QRadioButton*, 2> hpOptions_{};
  QCheckBox* swap_ = nullptr;
  std::array<JackPlug*, 3> plugs_{};
  std::array<QLabel*, 3> displays_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
};

}  // namespace tinyqj
