// Form1: the graphic equalizer window. Up to ten gain sliders with their texts
// and frequency labels, each band's frequency, bandwidth and filter type, the
// preset buttons, "Reset" and "Exit", the "Skins" menu and the colour skin's hue.
// Changes go to the equalizer through BandSender, off the window's thread.
#pragma once

#include <QGroupBox>
#include <QImage>
#include <QMainWindow>
#include <array>
#include <memory>

#include "frontends/vexoeq/band_sender.h"
#include "frontends/vexoeq/eq_device.h"
#include "frontends/vexoeq/eq_rules.h"
#include "frontends/vexoeq/vexoeq_context.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;

namespace vexoeq {

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kDesignCaption = "Brivanor Graphic Equalizer";
  static constexpr const char* kCaption = "Brivanor Graphic EQ";
  static constexpr const char* kProgram = "vexoeq";
  // One band's column, in pixels (960 twips).
  static constexpr int kColumn = 64;

  explicit Form1(VexoEqContext context, QWidget* parent = nullptr);
  ~Form1() override;

  // Connects to the equalizer (or starts the demonstration), hides the bands the
  // equalizer does not have, sets the bands up and applies the stored skin.
  void Start();

  bool demo() const { return demo_; }
  int bands() const { return bands_; }
  int32_t connectResult() const { return connectResult_; }
  const EqDevice& device() const { return device_; }
  BandSender* sender() const { return sender_.get(); }

  // The user's choice from the "Skins" menu (1..3): ticked, stored, applied.
  void ChooseSkin(int index);
  int skinIndex() const { return skinIndex_; }
  const SkinLook& appliedLook() const { return applied_; }

  QSlider* eqCutSlider(int i) const { return bands_ui_[static_cast<size_t>(i)].cutSlider; }
  QLineEdit* eqCutText(int i) const { return bands_ui_[static_cast<size_t>(i)].cutText; }
  QLabel* EQBandLabel(int i) const { return bands_ui_[static_cast<size_t>(i)].label; }
  QSlider* eqFreqSlider(int i) const { return bands_ui_[static_cast<size_t>(i)].freqSlider; }
  QLineEdit* eqFreqText(int i) const { return bands_ui_[static_cast<size_t>(i)].freqText; }
  QSlider* eqBandSlider(int i) const { return bands_ui_[static_cast<size_t>(i)].bandSlider; }
  QLineEdit* eqBandText(int i) const { return bands_ui_[static_cast<size_t>(i)].bandText; }
  QComboBox* eqBandFilterType(int i) const { return bands_ui_[static_cast<size_t>(i)].filterType; }
  QGroupBox* Frame1() const { return frame1_; }
  QGroupBox* Frame2() const { return frame2_; }
  QGroupBox* Frame3() const { return frame3_; }
  QPushButton* Command1(int k) const { return command1_[static_cast<size_t>(k)]; }
  QPushButton* Reset() const { return reset_; }
  QPushButton* Exit() const { return exit_; }
  QAction* menuSkin(int index) const { return menuSkin_[static_cast<size_t>(index - 1)]; }
  QScrollBar* vsColor() const { return vsColor_; }
  QLineEdit* txtColor() const { return txtColor_; }

 Q_SIGNALS:
  // After closing has sent what was left and saved the bands.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct BandUi {
    QLineEdit* cutText = nullptr;
    QSlider* cutSlider = nullptr;
    QLabel* label = nullptr;
    QComboBox* filterType = nullptr;
    QLineEdit* freqText = nullptr;
    QSlider* freqSlider = nullptr;
    QLineEdit* bandText = nullptr;
    QSlider* bandSlider = nullptr;
  };

  void BuildWindow();
  void BuildBand(int i);
  void LayOut();
  void InitializeBands(const std::vector<double>& gains);
  void ApplyPreset(int k);
  void ResetBands();
  void ApplySkin(const SkinLook& look);
  void SetSkinHue(int index);

  void GainTyped(int i);
  void GainScrolled(int i, int tenths);
  void GainChanged(int i);
  void FrequencyTyped(int i);
  void FrequencySlid(int i);
  void BandwidthTyped(int i);
  void BandwidthSlid(int i);
  void Send(BandSender::Kind kind, int band, double value);

  VexoEqContext context_;
  EqDevice device_;
  std::unique_ptr<BandSender> sender_;
  int32_t connectResult_ = 0;
  bool demo_ = true;
  int bands_ = kMaxBands;
  int skinIndex_ = 1;
  SkinLook applied_{};
  QImage panel_;
  QImage tinted_;
  bool closing_ = false;

  std::array<BandUi, kMaxBands> bands_ui_{};
  std::array<bool, kMaxBands> applyingGain_{};
  std::array<bool, kMaxBands> applyingFrequency_{};
  std::array<bool, kMaxBands> applyingBandwidth_{};
  QWidget* panelWidget_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QGroupBox* frame3_ = nullptr;
  QGroupBox* hueFrame_ = nullptr;
  std::array<QPushButton*, 4> command1_{};
  QPushButton* reset_ = nullptr;
  QPushButton* exit_ = nullptr;
  std::array<QAction*, 3> menuSkin_{};
  QScrollBar* vsColor_ = nullptr;
  QLineEdit* txtColor_ = nullptr;
};

}  // namespace vexoeq
