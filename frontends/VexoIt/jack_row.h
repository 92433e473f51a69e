#pragma once

#include <QFrame>
#include <QString>

#include "VexoSrv/VexoSrv_proxies.h"
#include "frontends/common/program_folder.h"

class QLabel;

namespace vexoit {

class AutoConfig;
class DeviceType;

// One jack of the panel: its location label, its plug in the jack's colour, what
// it senses, what it is configured as and whether that is automatic.
class JackCtrl : public QWidget {
  Q_OBJECT

 public:
  // The row's background picture.
  enum class Background { PluggedGray, Unplugged, Plugged, Speaker };

  JackCtrl(int index, frontend::ProgramFolder folder, QWidget* parent = nullptr);

  // Assigning a jack sets the row up for it.
  bool SetJack(vexosrv::proxy::Jack jack);
  const vexosrv::proxy::Jack& jack() const { return jack_; }

  bool InitGUI();
  // Reads the jack again; false when the server failed.
  bool UpdateGUI(bool refresh);
  bool UpdateSenseGUI();

  bool bEnabled() const { return enabled_; }
  void SetSeparator(bool visible);
  void SetLabelEnable(bool visible);
  bool labelEnabled() const { return labelShown_; }
  int DeviceTypeValue() const;
  bool AutoConfigIsSupported() const;
  bool AutoConfigIsEnabled() const;
  int location() const { return location_; }

  // What the row shows, for tests and screenshots.
  Background background() const { return background_; }
  QString senseIconKey() const { return senseKey_; }
  QString plugKey() const { return plugKey_; }
  bool plugShown() const;
  QString labelText() const;
  DeviceType* deviceType() const { return ucDeviceType_; }
  AutoConfig* autoConfig() const { return ucAutoConfig_; }

 Q_SIGNALS:
  void devicePicked(int device, bool* finish, JackCtrl* row);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetBackground(Background background);
  void ShowSenseIcon(const QString& key);

  int index_;
  frontend::ProgramFolder folder_;
  vexosrv::proxy::Jack jack_;
  QLabel* lbJack_;
  QFrame* lnSeparator_;
  QWidget* body_;
  QLabel* jackPlug_;
  QLabel* senseIcon_;
  DeviceType* ucDeviceType_;
  AutoConfig* ucAutoConfig_;
  Background background_ = Background::Unplugged;
  QString senseKey_;
  QString plugKey_;
  int location_ = 0;
  bool enabled_ = false;
  bool labelShown_ = false;
  bool showsPlugState_ = false;
};

}  // namespace vexoit
