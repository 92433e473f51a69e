/*
 * Two controls of a jack row, each bound to one server jack proxy. DeviceType lists the devices
 * the jack supports, follows the jack's Configuration through Update, and writes a user's pick
 * only after a receiver of picked accepts it. AutoConfig mirrors the jack's AutoConfigure bitmap
 * in a check box and writes it when toggled. Each keeps a SimpleCounter that a CounterScope raises
 * while the code itself changes the widget, so the signal handlers skip those changes and only
 * user input reaches the server. Init must run first, since it stores the jack the other methods
 * call.
 */
#include "frontends/VexoIt/jack_choosers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>

#include "frontends/VexoIt/jack_rules.h"

namespace vexoit {

using automation::Succeeded;

DeviceType::DeviceType(QWidget* parent) : QWidget(parent), cboType_(new QComboBox(this)) {
  setObjectName("ucDeviceType");
  cboType_->setObjectName("cboType");
  QFont bold = cboType_->font();
  bold.setBold(true);
  cboType_->setFont(bold);
  cboType_->setMinimumWidth(170);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cboType_);
  connect(cboType_, &QComboBox::activated, this, &DeviceType::OnActivated);
}

// Returns only whether the supported-devices read worked; the list is rebuilt and value_ reset to
// 0 either way.
bool DeviceType::Init(vexosrv::proxy::Jack jack) {
  jack_ = std::move(jack);
  vexosrv::JackSenseBitmaps supported{};
  const bool ok = Succeeded(jack_.get_SupportedDevices(&supported));
  CounterScope scope(own_);
  cboType_->clear();
  cboType_->addItems(ChooserEntries(static_cast<int32_t>(supported)));
  cboType_->setCurrentIndex(0);
  value_ = 0;
  return ok;
}

// A device with no entry in the list leaves the selection unchanged.
void DeviceType::Select(int device) {
  const int index = cboType_->findText(DeviceText(device));
  if (index < 0) return;
  CounterScope scope(own_);
  cboType_->setCurrentIndex(index);
}

bool DeviceType::Update() {
  vexosrv::JackSense configuration{};
  if (!Succeeded(jack_.get_Configuration(&configuration))) return false;
  const int device = static_cast<int>(configuration);
  // -1 is skipped, and an unchanged value causes no reselect: with value_ 3 and Configuration 3
  // the list stays as it is.
  if (device != -1 && device != value_) {
    value_ = device;
    Select(device);
  }
  return true;
}

bool DeviceType::Apply(int device) {
  Select(device);
  const bool ok = Succeeded(jack_.put_Configuration(static_cast<vexosrv::JackSense>(device)));
  // value_ takes the pick whether or not the write worked, so the next Update compares the
  // server's Configuration against the pick.
  value_ = device;
  return ok;
}

void DeviceType::OnActivated(int index) {
  if (!own_.IsZero()) return;
  const int device = DeviceForText(cboType_->itemText(index));
  bool finish = false;
  // Receivers run during the emit and may set finish; in this program JackCtrl first turns
  // auto-configure off and TabQJ accepts every pick.
  Q_EMIT picked(device, &finish);
  if (finish) (void)Apply(device);
}

AutoConfig::AutoConfig(QWidget* parent) : QWidget(parent), chkAutoConfig_(new QCheckBox("Auto Configure", this)) {
  setObjectName("ucAutoConfig");
  chkAutoConfig_->setObjectName("chkAutoConfig");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chkAutoConfig_);
  // setChecked emits toggled as well, so this guard keeps the code's own check changes from being
  // written to the jack.
  connect(chkAutoConfig_, &QCheckBox::toggled, this, [this](bool on) {
    if (!own_.IsZero()) return;
    (void)(on ? Enable() : Disable());
  });
}

bool AutoConfig::Init(vexosrv::proxy::Jack jack) {
  jack_ = std::move(jack);
  vexosrv::JackSenseBitmaps supported{};
  if (!Succeeded(jack_.get_AutoConfigureSupported(&supported))) return false;
  // When the jack reports no auto-configure bits, the box is hidden and Update leaves it alone.
  supported_ = supported != 0;
  chkAutoConfig_->setVisible(supported_);
  return Update();
}

bool AutoConfig::IsEnabled(bool* ok) const {
  // ok starts true so the unsupported case reports success without any server call.
  if (ok) *ok = true;
  if (!supported_) return false;
  vexosrv::JackSenseBitmaps bits{};
  const bool read = Succeeded(jack_.get_AutoConfigure(&bits));
  if (ok) *ok = read;
  return read && bits != 0;
}

bool AutoConfig::Update() {
  enabled_ = false;
  if (!supported_) return true;
  bool ok = true;
  enabled_ = IsEnabled(&ok);
  CounterScope scope(own_);
  chkAutoConfig_->setChecked(enabled_);
  return ok;
}

bool AutoConfig::Enable() {
  if (supported_) {
    CounterScope scope(own_);
    chkAutoConfig_->setChecked(true);
  }
  vexosrv::JackSenseBitmaps bits{};
  vexosrv::JackSense sensed{};
  vexosrv::JackSense speakerMode{};
  if (!Succeeded(jack_.get_AutoConfigure(&bits))) return false;
  // kAutoConfigureBits are ORed into the current bitmap, so bits already set stay set.
  if (!Succeeded(jack_.put_AutoConfigure(static_cast<vexosrv::JackSenseBitmaps>(bits | kAutoConfigureBits)))) {
    return false;
  }
  if (!Succeeded(jack_.get_SensedDevice(&sensed)) || !Succeeded(jack_.get_DefaultSpeakerMode(&speakerMode))) {
    return false;
  }
  // The configuration written is computed from the sensed device and the jack's default speaker
  // mode.
  const int device = AutoConfiguration(static_cast<int>(sensed), static_cast<int>(speakerMode));
  return Succeeded(jack_.put_Configuration(static_cast<vexosrv::JackSense>(device)));
}

bool AutoConfig::Disable() {
  if (!supported_) return true;
  {
    CounterScope scope(own_);
    chkAutoConfig_->setChecked(false);
  }
  return Succeeded(jack_.put_AutoConfigure(vexosrv::jsbmAllOff));
}

}  // namespace vexoit
