#pragma once

#include <QWidget>

#include "VexoSrv/VexoSrv_proxies.h"
#include "frontends/VexoIt/simple_counter.h"

class QCheckBox;
class QComboBox;

namespace vexoit {

// The device chooser of a row: "Off" and the devices the jack supports.
class DeviceType : public QWidget {
  Q_OBJECT

 public:
  explicit DeviceType(QWidget* parent = nullptr);

  bool Init(vexosrv::proxy::Jack jack);
  // Follows the jack's Configuration when it changed elsewhere.
  bool Update();
  int value() const { return value_; }
  // Selects `device` and writes it to the jack (the pick was accepted).
  bool Apply(int device);
  QComboBox* list() const { return cboType_; }

 Q_SIGNALS:
  // The user picked `device`; a receiver sets *finish to accept it.
  void picked(int device, bool* finish);

 private:
  void Select(int device);
  void OnActivated(int index);

  QComboBox* cboType_;
  vexosrv::proxy::Jack jack_;
  int value_ = 0;
  SimpleCounter own_;
};

// The row's "Auto Configure" check box.
class AutoConfig : public QWidget {
  Q_OBJECT

 public:
  explicit AutoConfig(QWidget* parent = nullptr);

  bool Init(vexosrv::proxy::Jack jack);
  bool Update();
  bool Enable();
  bool Disable();
  bool IsSupported() const { return supported_; }
  // Asks the jack: supported and its AutoConfigure non-zero.
  bool IsEnabled(bool* ok = nullptr) const;
  // What the last Update read, without asking again.
  bool enabled() const { return enabled_; }
  QCheckBox* box() const { return chkAutoConfig_; }

 private:
  QCheckBox* chkAutoConfig_;
  mutable vexosrv::proxy::Jack jack_;
  bool supported_ = false;
  bool enabled_ = false;
  SimpleCounter own_;
};

}  // namespace vexoit
