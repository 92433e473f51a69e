#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "VexoSrv/VexoSrv_proxies.h"
#include "frontends/common/program_folder.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace vexoit {

class JackCtrl;

// A shown jack and the row that shows it.
struct ActiveJack {
  vexosrv::proxy::Jack jack;
  JackCtrl* row = nullptr;
};

// The panel: the shown jacks in location groups, the Auto / Manual / Speaker
// Wizard / Restore Defaults buttons and the refresh timer.
class TabQJ : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 333;

  explicit TabQJ(frontend::ProgramFolder folder, QWidget* parent = nullptr);

  // Builds the rows from the server's jacks and starts the refresh (no server
  // in demo mode: an empty panel and no timer). False when the server failed.
  bool Start(vexosrv::proxy::Application* server, bool demoMode);
  // Refreshes every row; false when a server call failed.
  bool RefreshRows();

  const std::vector<ActiveJack>& activeJacks() const { return active_; }
  JackCtrl* row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  int groupCount() const { return static_cast<int>(groups_.size()); }
  QFrame* group(int index) const { return groups_.at(static_cast<size_t>(index)); }
  QPushButton* autoButton() const { return autoToggle_; }
  QPushButton* manualButton() const { return manualConfig_; }
  QPushButton* wizardButton() const { return cmdSpkWiz_; }
  QPushButton* defaultsButton() const { return cmdLoadDefaults_; }
  QLabel* cornerArt() const { return picCornerArt_; }
  QTimer* timer() const { return tmrTick_; }

 Q_SIGNALS:
  // The driver went, another program took the server into configuration mode,
  // or a refresh failed: the window closes.
  void closeRequested();

 private:
  void Tick();
  void OnAuto(bool enable);
  void OnRestoreDefaults();
  void OnSpeakerWizard();

  frontend::ProgramFolder folder_;
  vexosrv::proxy::Application* server_ = nullptr;
  QFrame* fraOuter_;
  QGroupBox* fraInner_;
  QVBoxLayout* groupsLayout_;
  std::array<JackCtrl*, 9> rows_{};
  std::vector<QFrame*> groups_;
  std::vector<ActiveJack> active_;
  QLabel* picCornerArt_;
  QPushButton* autoToggle_;
  QPushButton* manualConfig_;
  QPushButton* cmdSpkWiz_;
  QPushButton* cmdLoadDefaults_;
  QTimer* tmrTick_;
  bool refreshing_ = false;
};

}  // namespace vexoit
