/*
 * Builds and drives the panel that shows the server's jacks. Start reads every jack from the
 * server, lets ArrangePanel place them into location groups, moves the nine prebuilt JackCtrl rows
 * into fresh group frames and binds each used row to its jack; active_ then lists the shown rows
 * in that order. A timer calls Tick every kTickMs, which checks the driver and the configuration
 * mode and refreshes every row, and asks for the window to close when any of that fails. The
 * buttons act on all active rows or on the server and leave showing the outcome to the next tick.
 */
#include "frontends/VexoIt/jack_panel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "frontends/VexoIt/jack_choosers.h"
#include "frontends/VexoIt/jack_row.h"
#include "frontends/VexoIt/jack_rules.h"
#include "frontends/VexoIt/vexoit_names.h"

namespace vexoit {

using automation::Succeeded;

namespace {
constexpr int kConfigurationModeEnd = -1;  // another program asks every client to go
}  // namespace

// The buttons and corner art sit in fraOuter_; the rows go into fraInner_ through groupsLayout_,
// which Start fills with one frame per planned group.
TabQJ::TabQJ(frontend::ProgramFolder folder, QWidget* parent)
    : QWidget(parent),
      folder_(std::move(folder)),
      fraOuter_(new QFrame(this)),
      fraInner_(new QGroupBox(QString::fromUtf8("Quorant Jacks\u2122 Input/Output Select"), fraOuter_)),
      groupsLayout_(new QVBoxLayout),
      picCornerArt_(new QLabel(fraOuter_)),
      autoToggle_(new QPushButton("Auto", fraOuter_)),
      manualConfig_(new QPushButton("Manual", fraOuter_)),
      cmdSpkWiz_(new QPushButton("Speaker Wizard", fraOuter_)),
      cmdLoadDefaults_(new QPushButton("Restore Defaults", fraOuter_)),
      tmrTick_(new QTimer(this)) {
  setObjectName("TabQuoJacks");
  fraOuter_->setObjectName("fraOuter");
  fraInner_->setObjectName("fraInner");
  // Even without jacks the panel keeps its frame, so the window is not a speck.
  fraInner_->setMinimumSize(440, 60);
  picCornerArt_->setObjectName("picCornerArt");
  picCornerArt_->setPixmap(QPixmap(folder_.Path("CornerArt.jpg")));
  autoToggle_->setObjectName("AutoToggle");
  manualConfig_->setObjectName("ManualConfig");
  cmdSpkWiz_->setObjectName("cmdSpkWiz");
  cmdLoadDefaults_->setObjectName("cmdLoadDefaults");
  // Kept from the panel's design, without behaviour.
  auto* devNotify = new QCheckBox("Notification", fraOuter_);
  devNotify->setObjectName("DevNotify");
  devNotify->hide();
  auto* help = new QPushButton("?", fraOuter_);
  help->setObjectName("btJSHelp");
  help->hide();

  groupsLayout_->setSpacing(10);
  auto* inner = new QVBoxLayout(fraInner_);
  inner->setContentsMargins(12, 18, 12, 12);
  inner->addLayout(groupsLayout_);
  // All nine rows exist from the start, hidden, and Start decides which are shown; each row's
  // devicePicked is accepted at once, so any device the user picks is written to the jack.
  for (size_t i = 0; i < rows_.size(); ++i) {
    rows_[i] = new JackCtrl(static_cast<int>(i), folder_, fraInner_);
    rows_[i]->hide();
    connect(rows_[i], &JackCtrl::devicePicked, this, [](int, bool* finish, JackCtrl*) { *finish = true; });
  }

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(picCornerArt_);
  buttons->addStretch();
  for (QPushButton* button : {autoToggle_, manualConfig_, cmdSpkWiz_, cmdLoadDefaults_}) buttons->addWidget(button);
  auto* outer = new QVBoxLayout(fraOuter_);
  outer->setContentsMargins(12, 12, 12, 12);
  outer->setSpacing(10);
  outer->addWidget(fraInner_);
  outer->addLayout(buttons);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->addWidget(fraOuter_);

  // The wizard button is shown only when the program folder has the wizard; OnSpeakerWizard checks
  // again before launching.
  cmdSpkWiz_->setVisible(folder_.Has(kSpeakerWizard));
  connect(autoToggle_, &QPushButton::clicked, this, [this] { OnAuto(true); });
  connect(manualConfig_, &QPushButton::clicked, this, [this] { OnAuto(false); });
  connect(cmdLoadDefaults_, &QPushButton::clicked, this, &TabQJ::OnRestoreDefaults);
  connect(cmdSpkWiz_, &QPushButton::clicked, this, &TabQJ::OnSpeakerWizard);
  tmrTick_->setInterval(kTickMs);
  connect(tmrTick_, &QTimer::timeout, this, &TabQJ::Tick);
}

bool TabQJ::Start(vexosrv::proxy::Application* server, bool demoMode) {
  // In demo mode no jack is read, so ArrangePanel gets an empty shape, no row is shown and the
  // timer stays off.
  server_ = demoMode ? nullptr : server;
  active_.clear();
  std::vector<vexosrv::proxy::Jack> jacks;
  std::vector<PanelJack> shape;
  if (server_) {
    vexosrv::proxy::Jacks collection;
    int32_t count = 0;
    // Any failed read returns false before a group or row is built.
    if (!Succeeded(server_->get_Jacks(&collection)) || !Succeeded(collection.get_Count(&count))) return false;
    for (int32_t i = 0; i < count; ++i) {
      vexosrv::proxy::Jack jack;
      int32_t hidden = 0;
      vexosrv::AC97JackLocationCode location{};
      if (!Succeeded(collection.Item(i, &jack)) || !Succeeded(jack.get_bHidden(&hidden))) return false;
      // The location matters only for shown jacks; hidden ones are not asked.
      if (hidden == 0 && !Succeeded(jack.get_Location(&location))) return false;
      // A hidden jack's location keeps its zero-initialised value, as it is never read.
      shape.push_back({hidden != 0, static_cast<int>(location)});
      jacks.push_back(std::move(jack));
    }
  }
  const PanelArrangement arrangement = ArrangePanel(shape);
  for (QFrame* group : groups_) delete group;
  groups_.clear();
  for (const PanelGroup& planned : arrangement.groups) {
    auto* box = new QFrame(fraInner_);
    box->setObjectName(QString("shpPlugBox%1").arg(groups_.size()));
    // A planned group that is not visible still gets a frame, only without a border, and the
    // framed property records which it is.
    box->setProperty("framed", planned.visible);
    box->setFrameShape(planned.visible ? QFrame::StyledPanel : QFrame::NoFrame);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    groupsLayout_->addWidget(box);
    groups_.push_back(box);
  }
  bool ok = true;
  for (size_t r = 0; r < rows_.size(); ++r) {
    JackCtrl* row = rows_[r];
    // Rows past the plan are hidden; planned rows past the ninth have no row to show them.
    if (r >= arrangement.rows.size()) {
      row->hide();
      continue;
    }
    const PanelRow& place = arrangement.rows[r];
    QFrame* box = groups_[static_cast<size_t>(place.group)];
    row->setParent(box);
    box->layout()->addWidget(row);
    row->SetLabelEnable(place.labelShown);
    // SetJack stands first in the && so it runs for every row even after an earlier failure; a
    // failing row is still listed and shown.
    ok = row->SetJack(jacks[static_cast<size_t>(place.jack)]) && ok;
    active_.push_back({jacks[static_cast<size_t>(place.jack)], row});
    row->show();
  }
  const int shown = static_cast<int>(active_.size());
  bool anyAuto = false;
  // The Auto and Manual buttons appear only when at least one shown jack supports auto-configure.
  for (const ActiveJack& active : active_) anyAuto = anyAuto || active.row->AutoConfigIsSupported();
  autoToggle_->setVisible(anyAuto);
  manualConfig_->setVisible(anyAuto);
  ok = RefreshRows() && ok;
  // With two shown jacks, for example, Restore Defaults appears and the corner art does not; with
  // three, both do.
  picCornerArt_->setVisible(shown >= 3);
  cmdLoadDefaults_->setVisible(shown >= 2);
  adjustSize();
  update();
  // Started only with a server, because Tick calls server_ without checking it.
  if (server_) tmrTick_->start();
  return ok;
}

bool TabQJ::RefreshRows() {
  // A call made while a refresh runs returns true at once and refreshes nothing.
  if (refreshing_) return true;
  refreshing_ = true;
  bool ok = true;
  for (const ActiveJack& active : active_) {
    if (!active.row->UpdateGUI(false)) {
      ok = false;
      // The first failing row ends the pass; the rows after it are not refreshed this time.
      break;
    }
  }
  refreshing_ = false;
  return ok;
}

void TabQJ::Tick() {
  int32_t present = 0;
  int32_t mode = 0;
  // The checks run in order and the first that trips ends the chain: a failed or zero driver read,
  // a failed mode read or kConfigurationModeEnd, then a failed refresh.
  if (!Succeeded(server_->get_DriverPresent(&present)) || present == 0 ||
      !Succeeded(server_->get_bConfigurationMode(&mode)) || mode == kConfigurationModeEnd || !RefreshRows()) {
    // The timer stops before the signal so no further tick runs while the window closes.
    tmrTick_->stop();
    Q_EMIT closeRequested();
  }
}

// The Enable or Disable results are dropped; the next tick's refresh shows each row's real state.
void TabQJ::OnAuto(bool enable) {
  for (const ActiveJack& active : active_) {
    (void)(enable ? active.row->autoConfig()->Enable() : active.row->autoConfig()->Disable());
  }
}

void TabQJ::OnRestoreDefaults() {
  // The next tick shows what the defaults are.
  if (server_) (void)server_->RestoreDefaults();
}

void TabQJ::OnSpeakerWizard() {
  if (folder_.Has(kSpeakerWizard)) (void)folder_.Launch(kSpeakerWizard);
}

}  // namespace vexoit
