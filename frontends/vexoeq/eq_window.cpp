/*
 * Form1 is the equalizer window. The constructor builds all ten band columns, the presets, the
 * main buttons and the hue scroll bar. Start then connects the device, hides columns past the band
 * count, lays out the window, fills the bands and applies the stored skin. For each band, the
 * texts carry the value. Typing parses it, rewrites the text, moves the slider and posts the value
 * to the BandSender. Moving a slider only rewrites the text, whose textChanged then applies the
 * value. Per-band Applying flags block the re-entry caused by those rewrites. In demonstration
 * mode nothing is sent, and closing stops the sender before the bands are saved.
 */
#include "frontends/vexoeq/eq_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <initializer_list>

#include "frontends/vexoeq/eq_skin.h"

namespace vexoeq {

namespace {

constexpr int kMargin = 8;
constexpr int kFrameTop = 6;
constexpr int kFrameHeight = 348;
constexpr int kSideWidth = 120;
constexpr int kHueWidth = 48;

// The panel behind the frames: the skin's tinted picture.
class SkinnedPanel : public QWidget {
 public:
  // picture_ points at Form1's tinted_, so ApplySkin only has to replace tinted_ and call update
  // for the new picture to be painted.
  explicit SkinnedPanel(const QImage* picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The picture is null when EQPanel.jpg did not load, and the window colour is painted instead.
    if (picture_->isNull()) {
      painter.fillRect(rect(), palette().window());
      return;
    }
    // The picture is stretched to the widget's whole rectangle.
    painter.drawImage(rect(), *picture_);
  }

 private:
  const QImage* picture_;
};

// A change applied while the same change applies already is the text showing the
// value just applied: it gives the same value again and need not be sent twice.
class Applying {
 public:
  // The flag is set for the guard's lifetime and cleared on every return path.
  explicit Applying(bool& flag) : flag_(flag) { flag_ = true; }
  ~Applying() { flag_ = false; }

 private:
  bool& flag_;
};

QLineEdit* SmallText(QWidget* parent, const QString& name, const QString& tip) {
  auto* text = new QLineEdit(parent);
  text->setObjectName(name);
  text->setAlignment(Qt::AlignCenter);
  text->setToolTip(tip);
  return text;
}

}  // namespace

// panel_ stays a null image when the file is missing.
Form1::Form1(VexoEqContext context, QWidget* parent) : QMainWindow(parent), context_(std::move(context)) {
  setObjectName("Form1");
  setWindowTitle(kDesignCaption);
  panel_ = QImage(context_.folder.Path("EQPanel.jpg"));
  BuildWindow();
}

Form1::~Form1() {
  // Stops the sender's thread, which calls into device_, before the members are destroyed.
  if (sender_) sender_->Stop();
}

void Form1::BuildWindow() {
  QMenu* skins = menuBar()->addMenu("Skins");
  skins->setObjectName("Skins");
  const char* names[] = {"Gray", "Blue", "Brown"};
  // Indices 1..3 match SkinLookOf and the stored SkinIndex.
  for (int index = 1; index <= 3; ++index) {
    QAction* item = skins->addAction(names[index - 1]);
    item->setObjectName(QString("menuSkin%1").arg(index));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, index] { ChooseSkin(index); });
    menuSkin_[static_cast<size_t>(index - 1)] = item;
  }

  panelWidget_ = new SkinnedPanel(&tinted_, this);
  setCentralWidget(panelWidget_);

  frame2_ = new QGroupBox("Graphic EQ", panelWidget_);
  frame2_->setObjectName("Frame2");
  // All kMaxBands columns are built now, and Start hides the ones past the device's band count.
  for (int i = 0; i < kMaxBands; ++i) BuildBand(i);

  frame1_ = new QGroupBox("Presets", panelWidget_);
  frame1_->setObjectName("Frame1");
  for (int k = 0; k < static_cast<int>(kPresets.size()); ++k) {
    auto* button = new QPushButton(kPresets[static_cast<size_t>(k)].caption, frame1_);
    button->setObjectName(QString("Command1_%1").arg(k));
    button->setGeometry(10, 24 + k * 31, kSideWidth - 20, 26);
    connect(button, &QPushButton::clicked, this, [this, k] { ApplyPreset(k); });
    command1_[static_cast<size_t>(k)] = button;
  }

  frame3_ = new QGroupBox("Main", panelWidget_);
  frame3_->setObjectName("Frame3");
  reset_ = new QPushButton("Reset", frame3_);
  reset_->setObjectName("Reset");
  reset_->setGeometry(10, 24, kSideWidth - 20, 26);
  connect(reset_, &QPushButton::clicked, this, &Form1::ResetBands);
  exit_ = new QPushButton("Exit", frame3_);
  exit_->setObjectName("Exit");
  exit_->setGeometry(10, 56, kSideWidth - 20, 26);
  // Exit goes through close, so closeEvent stops the sender and saves the bands.
  connect(exit_, &QPushButton::clicked, this, &QWidget::close);

  hueFrame_ = new QGroupBox("Hue", panelWidget_);
  hueFrame_->setObjectName("HueFrame");
  vsColor_ = new QScrollBar(Qt::Vertical, hueFrame_);
  vsColor_->setObjectName("vsColor");
  vsColor_->setToolTip("The colour skin's hue");
  vsColor_->setGeometry((kHueWidth - 16) / 2, 26, 16, kFrameHeight - 64);
  txtColor_ = new QLineEdit(hueFrame_);
  txtColor_->setObjectName("txtColor");
  txtColor_->setReadOnly(true);
  txtColor_->setAlignment(Qt::AlignCenter);
  txtColor_->setGeometry(4, kFrameHeight - 32, kHueWidth - 8, 22);
  // The hue bar applies a colour look directly. It leaves skinIndex_, the stored index and the
  // menu checks as they were.
  connect(vsColor_, &QScrollBar::valueChanged, this, [this](int hue) {
    ApplySkin(SkinLook{true, false, hue});
    txtColor_->setText(QString::number(hue));
  });
  // This layout uses bands_ as it stands before Start, which lays out again.
  LayOut();
}

void Form1::BuildBand(int i) {
  BandUi& band = bands_ui_[static_cast<size_t>(i)];
  const int x = 8 + i * kColumn;
  band.cutText = SmallText(frame2_, QString("eqCutText%1").arg(i), "Gain (dB)");
  band.cutText->setGeometry(x + 2, 22, 52, 22);
  band.cutSlider = new QSlider(Qt::Vertical, frame2_);
  band.cutSlider->setObjectName(QString("eqCutSlider%1").arg(i));
  // A vertical slider has its maximum at the top: +9.0 dB up, -20.0 dB down.
  band.cutSlider->setRange(kGainBottom, kGainTop);
  // One page step is 10 tenths, which is 1 dB.
  band.cutSlider->setPageStep(10);
  band.cutSlider->setGeometry(x + 13, 48, 30, 160);
  band.label = new QLabel(frame2_);
  band.label->setObjectName(QString("EQBandLabel%1").arg(i));
  band.label->setAlignment(Qt::AlignCenter);
  band.label->setGeometry(x - 4, 210, kColumn, 18);
  band.filterType = new QComboBox(frame2_);
  band.filterType->setObjectName(QString("eqBandFilterType%1").arg(i));
  band.filterType->setToolTip("Filter type");
  band.filterType->setGeometry(x - 3, 232, 62, 22);
  band.freqText = SmallText(frame2_, QString("eqFreqText%1").arg(i), "Centre frequency (Hz)");
  band.freqText->setGeometry(x + 2, 258, 52, 20);
  band.freqSlider = new QSlider(Qt::Horizontal, frame2_);
  band.freqSlider->setObjectName(QString("eqFreqSlider%1").arg(i));
  band.freqSlider->setRange(kFrequencyMin, kFrequencyMax);
  band.freqSlider->setGeometry(x, 280, 56, 16);
  band.bandText = SmallText(frame2_, QString("eqBandText%1").arg(i), "Bandwidth");
  band.bandText->setGeometry(x + 2, 300, 52, 20);
  band.bandSlider = new QSlider(Qt::Horizontal, frame2_);
  band.bandSlider->setObjectName(QString("eqBandSlider%1").arg(i));
  band.bandSlider->setRange(kBandwidthMin, kBandwidthMax);
  band.bandSlider->setGeometry(x, 322, 56, 16);

  connect(band.cutText, &QLineEdit::textChanged, this, [this, i] { GainTyped(i); });
  // While the handle is held, valueChanged is ignored and the whole-dB drag text is what applies.
  // On release, GainChanged writes the slider's own value to the text.
  connect(band.cutSlider, &QSlider::sliderMoved, this, [this, i](int value) { GainScrolled(i, value); });
  connect(band.cutSlider, &QSlider::sliderReleased, this, [this, i] { GainChanged(i); });
  connect(band.cutSlider, &QSlider::valueChanged, this, [this, i] {
    if (!eqCutSlider(i)->isSliderDown()) GainChanged(i);
  });
  connect(band.freqText, &QLineEdit::textChanged, this, [this, i] { FrequencyTyped(i); });
  // The slider only rewrites the text, and the text's handler sends the value.
  connect(band.freqSlider, &QSlider::valueChanged, this, [this, i] { FrequencySlid(i); });
  connect(band.bandText, &QLineEdit::textChanged, this, [this, i] { BandwidthTyped(i); });
  connect(band.bandSlider, &QSlider::valueChanged, this, [this, i] { BandwidthSlid(i); });
}

void Form1::LayOut() {
  // The graphic frame's width grows with bands_ by kColumn for each shown column.
  const int graphicWidth = 16 + bands_ * kColumn;
  frame2_->setGeometry(kMargin, kFrameTop, graphicWidth, kFrameHeight);
  const int side = kMargin + graphicWidth + kMargin;
  frame1_->setGeometry(side, kFrameTop, kSideWidth, 156);
  frame3_->setGeometry(side, kFrameTop + 162, kSideWidth, 92);
  hueFrame_->setGeometry(side + kSideWidth + kMargin, kFrameTop, kHueWidth, kFrameHeight);
  const int width = side + kSideWidth + kMargin + kHueWidth + kMargin;
  const int height = kFrameTop + kFrameHeight + kMargin;
  panelWidget_->setFixedSize(width, height);
  // The window's height also includes the menu bar.
  setFixedSize(width, height + menuBar()->sizeHint().height());
}

void Form1::Start() {
  connectResult_ = device_.Connect(context_.folder.dir().toStdString(), context_.library);
  // Any failed Connect, including a library that could not load, means demonstration mode.
  demo_ = connectResult_ != 0;
  // In demonstration mode bands_ keeps the value it had before Start.
  if (!demo_) bands_ = device_.bands();
  // The equalizer's gains are read before the sender starts, so that only one
  // thread ever talks to it at a time.
  std::vector<double> gains;
  // Holds one gain for each shown band, all 0 in demonstration mode.
  for (int i = 0; i < bands_; ++i) gains.push_back(demo_ ? 0.0 : device_.Gain(i));
  if (!demo_) sender_ = std::make_unique<BandSender>(device_);

  // Columns past the band count are hidden but stay built, so later loops must stop at bands_.
  for (int i = bands_; i < kMaxBands; ++i) {
    const BandUi& band = bands_ui_[static_cast<size_t>(i)];
    for (QWidget* w : std::initializer_list<QWidget*>{band.cutText, band.cutSlider, band.label, band.filterType,
                                                      band.freqText, band.freqSlider, band.bandText, band.bandSlider}) {
      w->hide();
    }
  }
  LayOut();
  // This runs after the sender exists, so the texts set here send the starting values.
  InitializeBands(gains);

  vsColor_->setRange(0, kHueMax);
  txtColor_->setText(QString::number(vsColor_->value()));
  int index = 1;
  // A skin index that is missing or unreadable is stored as 1 (grey).
  if (!device_.ReadSkinIndex(&index)) {
    index = 1;
    device_.StoreSkinIndex(1);
  }
  skinIndex_ = index;
  for (int item = 1; item <= 3; ++item) menuSkin(item)->setChecked(item == index);
  SetSkinHue(index);
}

void Form1::InitializeBands(const std::vector<double>& gains) {
  const std::vector<int> frequencies = StartFrequencies(bands_);
  // gains must hold at least bands_ entries.
  for (int i = bands_ - 1; i >= 0; --i) {
    BandUi& band = bands_ui_[static_cast<size_t>(i)];
    // Setting the text runs GainTyped, which moves the slider and sends the gain.
    band.cutText->setText(PlainNumber(gains[static_cast<size_t>(i)]));
    const int frequency = frequencies[static_cast<size_t>(i)];
    band.label->setText(FrequencyLabel(frequency));
    // The text applies the frequency: the slider follows and the band is sent.
    band.freqText->setText(FormatFrequency(frequency));
    // Clearing first keeps the list at the four types if the bands are filled again.
    band.filterType->clear();
    for (const char* type : kFilterTypes) band.filterType->addItem(type);
    const StartShape shape = StartShapeOf(i, bands_);
    band.filterType->setCurrentText(shape.type);
    band.bandText->setText(FormatBandwidth(shape.bandwidth));
  }
  frame2_->setTitle(demo_ ? "Graphic EQ - DEMO MODE" : "Graphic EQ");
  setWindowTitle(kCaption);
}

void Form1::Send(BandSender::Kind kind, int band, double value) {
  if (demo_ || !sender_) return;
  sender_->Post(kind, band, value);
}

void Form1::GainTyped(int i) {
  bool& applying = applyingGain_[static_cast<size_t>(i)];
  // The return comes from the setText below re-entering this handler.
  if (applying) return;
  Applying guard(applying);
  const std::optional<int> tenths = ScaledValueFromText(eqCutText(i)->text(), 10, kGainBottom, kGainTop);
  // Text with no leading number stays as typed, and nothing is sent.
  if (!tenths) return;
  // For example, "3.25 dB" gives 32 tenths: the text becomes "3.2", the slider moves to 32 and 3.2
  // dB is sent. The slider's valueChanged reaches GainChanged, which returns because the flag is
  // set.
  eqCutText(i)->setText(FormatGain(*tenths / 10.0));
  eqCutSlider(i)->setValue(*tenths);
  Send(BandSender::Kind::Gain, i, *tenths / 10.0);
}

// This text goes through GainTyped, so every whole dB passed while dragging is applied.
void Form1::GainScrolled(int i, int tenths) { eqCutText(i)->setText(DragGainText(tenths)); }

void Form1::GainChanged(int i) {
  // Skips the change made by GainTyped's own setValue.
  if (applyingGain_[static_cast<size_t>(i)]) return;
  eqCutText(i)->setText(FormatGain(eqCutSlider(i)->value() / 10.0));
}

void Form1::FrequencyTyped(int i) {
  bool& applying = applyingFrequency_[static_cast<size_t>(i)];
  if (applying) return;
  Applying guard(applying);
  QSlider* slider = eqFreqSlider(i);
  // Held to the slider's range. "440Hz" gives 440.
  const std::optional<int> hertz = FrequencyFromText(eqFreqText(i)->text(), slider->minimum(), slider->maximum());
  if (!hertz) return;
  eqFreqText(i)->setText(FormatFrequency(*hertz));
  slider->setValue(*hertz);
  EQBandLabel(i)->setText(FrequencyLabel(*hertz));
  Send(BandSender::Kind::Frequency, i, *hertz);
}

void Form1::FrequencySlid(int i) {
  if (applyingFrequency_[static_cast<size_t>(i)]) return;
  const int hertz = eqFreqSlider(i)->value();
  EQBandLabel(i)->setText(FrequencyLabel(hertz));
  // The rewritten text runs FrequencyTyped, which updates the label and sends the value.
  eqFreqText(i)->setText(FormatFrequency(hertz));
}

void Form1::BandwidthTyped(int i) {
  bool& applying = applyingBandwidth_[static_cast<size_t>(i)];
  if (applying) return;
  Applying guard(applying);
  QSlider* slider = eqBandSlider(i);
  const std::optional<int> hundredths =
      ScaledValueFromText(eqBandText(i)->text(), 100, slider->minimum(), slider->maximum());
  if (!hundredths) return;
  // For example, "1.005" gives 100.5, which rounds to 100 (ties to even), so the text shows "1.00"
  // and 1.00 is sent.
  eqBandText(i)->setText(FormatBandwidth(*hundredths / 100.0));
  slider->setValue(*hundredths);
  Send(BandSender::Kind::Bandwidth, i, *hundredths / 100.0);
}

void Form1::BandwidthSlid(int i) {
  if (applyingBandwidth_[static_cast<size_t>(i)]) return;
  // The rewritten text runs BandwidthTyped, which sends the value.
  eqBandText(i)->setText(FormatBandwidth(eqBandSlider(i)->value() / 100.0));
}

void Form1::ApplyPreset(int k) {
  const std::vector<int> gains = PresetGains(k, bands_);
  // Each text applies its value as if typed. With Bass Boost and 10 bands, band 0 gets "9" and
  // band 9 gets "2".
  for (int i = 0; i < bands_; ++i) eqCutText(i)->setText(PlainNumber(gains[static_cast<size_t>(i)]));
}

void Form1::ResetBands() {
  // Each "0" applies and sends 0 dB for its band.
  for (int i = bands_ - 1; i >= 0; --i) eqCutText(i)->setText("0");
}

void Form1::ChooseSkin(int index) {
  for (int item = 1; item <= 3; ++item) menuSkin(item)->setChecked(item == index);
  skinIndex_ = index;
  // The choice is stored at once, not at close.
  device_.StoreSkinIndex(index);
  SetSkinHue(index);
}

void Form1::SetSkinHue(int index) {
  const SkinLook look = SkinLookOf(index);
  if (!look.valid) {
    // This is reached from Start when the stored index is outside 1..3.
    context_.boxes.Show(this, kCaption, "Error: Invalid SkinIndex passed to SetSkinHue");
    return;
  }
  // Colour looks are always reapplied, because the hue bar may have changed the look since.
  if (look.gray && applied_.valid && applied_.gray) return;  // grey is on already
  ApplySkin(look);
}

void Form1::ApplySkin(const SkinLook& look) {
  applied_ = look;
  // tinted_ is replaced before update so the repaint uses the new picture.
  tinted_ = TintedPanel(panel_, look);
  setStyleSheet(StyleSheetOf(look));
  panelWidget_->update();
}

void Form1::closeEvent(QCloseEvent* event) {
  // A second close event skips the stop, the save and the closed signal.
  if (!closing_) {
    closing_ = true;
    // What the sliders asked for goes out before the bands are saved.
    if (sender_) sender_->Stop();
    // The save's result is ignored, and demonstration mode saves nothing.
    if (!demo_) (void)device_.SaveBands();
    Q_EMIT closed();
  }
  // Every close event is accepted.
  event->accept();
}

}  // namespace vexoeq
