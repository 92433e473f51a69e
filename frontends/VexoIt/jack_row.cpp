/*
 * One panel row for one jack: a plug picture, a sense icon, the device chooser and the
 * auto-configure box, drawn over a background picture chosen from the jack's plug state. SetJack
 * stores the jack and runs InitGUI, which reads the jack's fixed facts (location, label, plug
 * switch, colour) once and then calls UpdateGUI, which the panel's timer also calls for the
 * changing state. UpdateGUI refreshes AutoConfig before the sense icon because UpdateSenseGUI
 * reuses the value that refresh just read. A user pick in the chooser first turns auto-configure
 * off, then goes out through devicePicked with this row.
 */
#include "frontends/VexoIt/jack_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

#include "frontends/VexoIt/jack_choosers.h"
#include "frontends/VexoIt/jack_rules.h"

namespace vexoit {

using automation::Succeeded;

namespace {
constexpr int kInternal = 2;   // jlMotherboard
constexpr int kPlugged = 1;    // QuerySwitch: something is in the jack
constexpr int kIconSize = 40;
constexpr int kSenseSize = 32;

// Maps each background to the picture paintEvent draws under the body.
const char* BackgroundFile(JackCtrl::Background background) {
  switch (background) {
    case JackCtrl::Background::PluggedGray: return "JackBkgPluggedGray.jpg";
    case JackCtrl::Background::Unplugged: return "JackBkgUnplugged.jpg";
    case JackCtrl::Background::Plugged: return "JackBkgPlugged.jpg";
    case JackCtrl::Background::Speaker: return "JackBkgSpeaker.jpg";
  }
  return "";
}
}  // namespace

JackCtrl::JackCtrl(int index, frontend::ProgramFolder folder, QWidget* parent)
    : QWidget(parent),
      index_(index),
      folder_(std::move(folder)),
      lbJack_(new QLabel(this)),
      lnSeparator_(new QFrame(this)),
      body_(new QWidget(this)),
      jackPlug_(new QLabel(body_)),
      senseIcon_(new QLabel(body_)),
      ucDeviceType_(new DeviceType(body_)),
      ucAutoConfig_(new AutoConfig(body_)) {
  // The label and separator stay hidden until the panel calls SetLabelEnable or SetSeparator.
  setObjectName(QString("JackCtrl%1").arg(index));
  lbJack_->setObjectName("lbJack");
  lbJack_->hide();
  lnSeparator_->setObjectName("lnSeparator");
  lnSeparator_->setFrameShape(QFrame::HLine);
  lnSeparator_->hide();
  jackPlug_->setObjectName("JackPlug");
  jackPlug_->setFixedSize(kIconSize, kIconSize);
  senseIcon_->setObjectName("SenseIcon");
  senseIcon_->setFixedSize(kSenseSize, kSenseSize);
  body_->setObjectName("jackBody");
  body_->setFixedHeight(52);
  auto* row = new QHBoxLayout(body_);
  row->setContentsMargins(10, 4, 12, 4);
  row->setSpacing(12);
  row->addWidget(jackPlug_);
  row->addWidget(senseIcon_);
  row->addWidget(ucDeviceType_);
  row->addWidget(ucAutoConfig_);
  row->addStretch();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(lnSeparator_);
  column->addWidget(lbJack_);
  column->addWidget(body_);
  // The receiver's *finish decides whether DeviceType writes the pick, so auto-configure is off
  // before any configuration write.
  connect(ucDeviceType_, &DeviceType::picked, this, [this](int device, bool* finish) {
    (void)ucAutoConfig_->Disable();
    Q_EMIT devicePicked(device, finish, this);
  });
}

bool JackCtrl::SetJack(vexosrv::proxy::Jack jack) {
  jack_ = std::move(jack);
  return InitGUI();
}

bool JackCtrl::InitGUI() {
  // A row starts enabled; UpdateGUI disables the body when the jack reports a disconnect.
  enabled_ = true;
  setEnabled(true);
  vexosrv::AC97JackLocationCode location{};
  std::string label;
  if (!Succeeded(jack_.get_Location(&location)) || !Succeeded(jack_.get_LocationString(&label))) return false;
  location_ = static_cast<int>(location);
  lbJack_->setText(QString::fromStdString(label));
  if (!ucAutoConfig_->Init(jack_)) return false;
  // Nothing here shows them again, so a jack without auto-configure keeps both hidden.
  if (!ucAutoConfig_->IsSupported()) {
    senseIcon_->hide();
    ucAutoConfig_->hide();
  }
  if (!ucDeviceType_->Init(jack_)) return false;
  vexosrv::proxy::GPIO line;
  if (!Succeeded(jack_.get_JackSwitchGpio(&line))) return false;
  if (!line) {
    // No plug switch: nothing can be told about a plug.
    SetBackground(Background::PluggedGray);
    jackPlug_->show();
    showsPlugState_ = false;
  } else {
    // With a switch, the plug state is shown only when the jack's Notify bitmap is non-zero.
    SetBackground(Background::Unplugged);
    vexosrv::JackSenseBitmaps notify{};
    if (!Succeeded(jack_.get_Notify(&notify))) return false;
    showsPlugState_ = notify != 0;
  }
  // An internal jack overrides the switch outcome: no plug picture, the speaker background and no
  // plug state, whatever the GPIO read gave.
  if (location_ == kInternal) {
    jackPlug_->hide();
    SetBackground(Background::Speaker);
    showsPlugState_ = false;
  } else {
    vexosrv::JackColor color{};
    if (!Succeeded(jack_.get_Color(&color))) return false;
    // The colour gives the key of the plug icon file Jack_<key>.ico, scaled into the 40-pixel
    // label.
    plugKey_ = PlugColorKey(static_cast<int>(color));
    jackPlug_->setPixmap(QPixmap(folder_.Path("Jack_" + plugKey_ + ".ico"))
                             .scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    jackPlug_->show();
  }
  return UpdateGUI(true);
}

bool JackCtrl::UpdateGUI(bool refresh) {
  vexosrv::Disconnects disconnected{};
  if (!Succeeded(jack_.get_Disconnected(&disconnected))) return false;
  bool ok = true;
  // A disconnected jack only greys out the body; the choosers and the sense icon keep their last
  // state and nothing more is read.
  if (disconnected != 0) {
    enabled_ = false;
    body_->setEnabled(false);
    SetBackground(Background::Unplugged);
  } else {
    enabled_ = true;
    body_->setEnabled(true);
    // && stops at the first failure, so a failed AutoConfig read also skips the chooser and sense
    // updates.
    ok = ucAutoConfig_->Update() && ucDeviceType_->Update() && UpdateSenseGUI();
  }
  if (refresh) update();
  return ok;
}

bool JackCtrl::UpdateSenseGUI() {
  if (showsPlugState_) {
    int32_t state = 0;
    if (!Succeeded(jack_.QuerySwitch(&state))) return false;
    // Any switch state other than kPlugged counts as unplugged.
    SetBackground(state == kPlugged ? Background::Plugged : Background::Unplugged);
  }
  // Update has just read AutoConfigure; the refresh does not ask twice.
  const bool automatic = ucAutoConfig_->enabled();
  int sensed = 0;
  // The sensed device is read only with auto-configure on; otherwise 0 goes to SenseIconKey.
  if (automatic) {
    vexosrv::JackSense device{};
    if (!Succeeded(jack_.get_SensedDevice(&device))) return false;
    sensed = static_cast<int>(device);
  }
  ShowSenseIcon(SenseIconKey(automatic, sensed));
  return true;
}

void JackCtrl::SetBackground(Background background) {
  // Each tick sets the same background again; the equality test spares a repaint every 333 ms.
  if (background == background_) return;
  background_ = background;
  update();
}

void JackCtrl::ShowSenseIcon(const QString& key) {
  // The pixmap is loaded only when the key changes, not on each refresh; the tooltip shows the key
  // itself.
  if (key == senseKey_) return;
  senseKey_ = key;
  senseIcon_->setPixmap(QPixmap(folder_.Path("Sense_" + key + ".ico"))
                            .scaled(kSenseSize, kSenseSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  senseIcon_->setToolTip(key);
}

void JackCtrl::paintEvent(QPaintEvent*) {
  // The row's picture lies under the body only; the label sits on the panel.
  QPainter painter(this);
  // The file is loaded on every paint; a picture that fails to load leaves the area unpainted.
  const QPixmap picture(folder_.Path(BackgroundFile(background_)));
  // body_ is a child, so its geometry is in this widget's coordinates and the picture is stretched
  // to exactly the body's rectangle.
  if (!picture.isNull()) painter.drawPixmap(body_->geometry(), picture);
}

void JackCtrl::SetSeparator(bool visible) { lnSeparator_->setVisible(visible); }

void JackCtrl::SetLabelEnable(bool visible) {
  labelShown_ = visible;
  lbJack_->setVisible(visible);
}

int JackCtrl::DeviceTypeValue() const { return ucDeviceType_->value(); }
bool JackCtrl::AutoConfigIsSupported() const { return ucAutoConfig_->IsSupported(); }
// Unlike the cached enabled(), this asks the jack again.
bool JackCtrl::AutoConfigIsEnabled() const { return ucAutoConfig_->IsEnabled(); }
// isHidden rather than isVisible, so the answer depends on the plug picture alone and not on
// whether the row itself is shown.
bool JackCtrl::plugShown() const { return !jackPlug_->isHidden(); }
QString JackCtrl::labelText() const { return lbJack_->text(); }

}  // namespace vexoit
