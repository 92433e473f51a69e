/*
 * Runs the jack-sharing dialog. Start works in a fixed order. It claims the single instance,
 * connects (or falls back to demo mode), saves each jack's state and turns off its
 * auto-configuration and notification, places the window from the registry, then fills the set-up
 * options, the alternate-device frames, the jack pictures, the initial set-up and the device
 * labels. Choosing a set-up rereads each jack's device for it. Apply writes the alternate
 * selection, the centre/LFE swap and the speaker configuration. Finish runs once, from done,
 * closeEvent or the destructor. It stores the position and the last committed configuration, puts
 * back the jacks' saved settings and emits closedAndRestored.
 */
#include "frontends/TinyQJ2/tinyqj_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frontends/TinyQJ2/jack_plug.h"
#include "frontends/common/screenshots.h"
#include "frontends/common/single_instance.h"

namespace tinyqj {

using automation::Status;
using frontend::ServerLink;
using namespace vexosrv;

namespace {
// The registry key under which the window position and the last speaker configuration are read and
// written.
constexpr char kKey[] = "TinyQJ";
constexpr int32_t kDword = 4;
// The value GetValue leaves in its failure output when a value was actually read.
constexpr int32_t kStoreSucceeded = 0;
// Only the first three jacks get a picture and a label, matching the sizes of plugs_ and
// displays_.
constexpr int kShownJacks = 3;
}  // namespace

TinyQJ::TinyQJ(TinyQJContext context, QWidget* parent) : QDialog(parent), context_(std::move(context)) {
  setObjectName("TinyQJ");
  setWindowTitle(kCaption);
  // A fixed border: no minimize or maximize button, no resizing.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  BuildControls();
  // Once jacks_ is cleared, Finish has nothing to restore and Refresh shows no labels. With
  // connected_ false, Apply returns true without writing anything.
  connect(&context_.server, &ServerLink::serverVanished, this, [this] {
    // The engine is gone: its jacks cannot be put back, the window stays usable.
    connected_ = false;
    jacks_.clear();
    codec0_ = {};
  });
}

// Finish checks finished_, so when done or closeEvent has already run it, the destructor adds
// nothing.
TinyQJ::~TinyQJ() { Finish(); }

void TinyQJ::BuildControls() {
  // The texts' font: the suite's sans-serif at the small size the dialog is drawn for.
  setStyleSheet("#TinyQJ, #TinyQJ * { font-size: 8pt; }"
                "QGroupBox { font-weight: bold; color: #163a66; border: 1px solid #c5ced9; border-radius: 5px;"
                " margin-top: 9px; padding: 8px 6px 4px 6px; background-color: #ffffff; }"
                "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"
                "QRadioButton, QCheckBox { font-weight: normal; }"
                "QLabel[selectionDisplay=\"true\"] { background-color: #163a66; color: #ffffff; border-radius: 3px;"
                " padding: 3px 2px; qproperty-alignment: AlignCenter; }");

  // A layout built with the box as its parent becomes the box's layout, which option later reaches
  // through box->layout().
  auto frame = [this](const char* name) {
    auto* box = new QGroupBox(this);
    box->setObjectName(name);
    new QVBoxLayout(box);
    return box;
  };
  auto option = [](QGroupBox* box, const QString& name, QButtonGroup* group, int id) {
    auto* button = new QRadioButton(box);
    button->setObjectName(name);
    box->layout()->addWidget(button);
    group->addButton(button, id);
    return button;
  };

  spkrConfig_ = frame("SpkrConfig");
  auto* setups = new QButtonGroup(this);
  // All four set-up buttons start hidden; ShowSetupOptions shows one for each id it reads. A
  // button's id is its position in setupIds_.
  for (int i = 0; i < kMaxSetupOptions; ++i) {
    setupOptions_[static_cast<size_t>(i)] = option(spkrConfig_, QString("rbSpeakerSelection%1").arg(i), setups, i);
    setupOptions_[static_cast<size_t>(i)]->hide();
  }
  // idClicked passes the button's group id, which is the position that ChooseSetup expects.
  connect(setups, &QButtonGroup::idClicked, this, &TinyQJ::ChooseSetup);
  micFrame_ = frame("MicFrame");
  auto* mics = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) micOptions_[static_cast<size_t>(i)] = option(micFrame_, QString("MicOption%1").arg(i), mics, i);
  hpFrame_ = frame("HPFrame");
  auto* hps = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) hpOptions_[static_cast<size_t>(i)] = option(hpFrame_, QString("rbHPOption%1").arg(i), hps, i);

  auto* left = new QVBoxLayout;
  left->addWidget(spkrConfig_);
  left->addWidget(micFrame_);
  left->addWidget(hpFrame_);
  left->addStretch(1);

  // The right-hand side: the first three jacks with what they are, the swap, the buttons.
  side_ = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side_);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  auto* jackPlugs = new QWidget(side_);
  jackPlugs->setObjectName("JackPlugs");
  auto* plugRow = new QGridLayout(jackPlugs);
  plugRow->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < kShownJacks; ++i) {
    auto* plug = new JackPlug(jackPlugs);
    plug->setObjectName(QString("JackPlug%1").arg(i + 1));
    plugs_[static_cast<size_t>(i)] = plug;
    auto* label = new QLabel(jackPlugs);
    label->setObjectName(QString("SelectionDisplay%1").arg(i));
    // The dynamic property selects the stylesheet rule for QLabel[selectionDisplay="true"].
    label->setProperty("selectionDisplay", true);
    label->setFixedWidth(92);
    label->setWordWrap(true);
    label->setMinimumHeight(34);
    displays_[static_cast<size_t>(i)] = label;
    plugRow->addWidget(plug, 0, i, Qt::AlignHCenter);
    plugRow->addWidget(label, 1, i, Qt::AlignHCenter | Qt::AlignTop);
  }
  // Keeps the picture row at full height even while some plugs are hidden.
  plugRow->setRowMinimumHeight(0, plugs_[0]->sizeHint().height());
  sideLayout->addWidget(jackPlugs);
  swap_ = new QCheckBox(side_);
  swap_->setObjectName("SwapChannels");
  sideLayout->addSpacing(6);
  sideLayout->addWidget(swap_);
  sideLayout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("Ok", side_);
  ok_->setObjectName("Ok");
  ok_->setDefault(true);
  cancel_ = new QPushButton(side_);
  cancel_->setObjectName("Cancel");
  apply_ = new QPushButton(side_);
  apply_->setObjectName("Apply");
  buttons->addStretch(1);
  for (QPushButton* button : {ok_, cancel_, apply_}) buttons->addWidget(button);
  sideLayout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &TinyQJ::Ok);
  // Cancel goes through reject and done, so Finish runs without Apply.
  connect(cancel_, &QPushButton::clicked, this, &TinyQJ::reject);
  // Apply's result is discarded here; the dialog stays open either way.
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });

  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(10, 10, 10, 10);
  grid_->setHorizontalSpacing(12);
  grid_->addLayout(left, 0, 0);
  grid_->addWidget(side_, 0, 1);
}

// Called only after main has installed the translator, so tr picks up the loaded language.
void TinyQJ::LoadTexts() {
  spkrConfig_->setTitle(tr("Speaker Configuration"));
  micFrame_->setTitle(tr("Mic Selection"));
  micOptions_[0]->setText(tr("Front Mic"));
  micOptions_[1]->setText(tr("Rear Mic"));
  hpFrame_->setTitle(tr("Headphone"));
  hpOptions_[0]->setText(tr("Front Headphone"));
  hpOptions_[1]->setText(tr("Rear Headphone"));
  swap_->setText(tr("Center/LFE swap"));
  cancel_->setText(tr("Cancel"));
  apply_->setText(tr("Apply"));
}

// Any value not listed, including values past the named devices, shows "?".
QString TinyQJ::DeviceName(int32_t device) const {
  // JackSense 0..8; the auxiliary device has no name of its own.
  switch (device) {
    case jsNone: return tr("Off");
    case jsMic: return tr("Mic In");
    case jsSpkr: return tr("Stereo L/R Out");
    case jsHeadphone: return tr("Headphone");
    case jsLineIn: return tr("Stereo L/R In");
    case jsSurround: return tr("Surround L/R Out");
    case jsCenterLFE: return tr("Center/LFE Out");
    case jsSpdifIn: return tr("SPDIF In");
    case jsSpdifOut: return tr("SPDIF Out");
    default: return "?";
  }
}

// On success error is left untouched. Because the calls are chained with && or return at once, the
// first failure's message is the one reported.
bool TinyQJ::Check(Status status, const char* what, QString* error) const {
  if (automation::Succeeded(status)) return true;
  if (error) *error = ServerLink::Describe(what, status);
  return false;
}

TinyQJ::StartResult TinyQJ::Start() {
  // 1: one copy; a second one brings the first forward and ends.
  instance_ = std::make_unique<frontend::SingleInstance>(kProgram);
  // A second copy only brings the first one forward; main then never enters the event loop.
  if (!instance_->Claim()) {
    frontend::SingleInstance::ActivateRunning(kProgram);
    return StartResult::kOtherCopyRuns;
  }
  connect(instance_.get(), &frontend::SingleInstance::activated, this, [this] {
    showNormal();
    raise();
    activateWindow();
  });
  // 2: the skin is the application's (set by the program before the window is made).
  QString error;
  bool ok = ConnectServer(&error);
  // In demo mode ConnectServer returns true with connected_ false, so the jacks are not saved and
  // the position is not read. The later steps run against an empty jacks_ and an empty setupIds_.
  if (ok && connected_) ok = SaveAndQuietJacks(&error) && PlaceFromSettings(&error);
  if (ok) {
    LoadTexts();
    ok = ShowSetupOptions(&error) && ShowAlternateFrames(&error) && ShowJackPictures(&error) &&
         ChooseInitialSetup(&error) && Refresh(&error);
  }
  // done(Rejected) runs Finish, which puts back every jack already saved before the failure.
  if (!ok) {
    context_.boxes.Show(this, kCaption, "Error loading TinyQJ: " + error);
    done(QDialog::Rejected);
    return StartResult::kFailed;
  }
  // The layout is activated so that sizeHint reflects the frames now shown or hidden before the
  // size is fixed.
  layout()->activate();
  setFixedSize(sizeHint());
  show();
  return StartResult::kShown;
}

bool TinyQJ::ConnectServer(QString* error) {
  QString reason;
  // A failed connection is not an error: the dialog runs with the title marked as demo.
  if (!context_.server.Connect(context_.retry, &reason)) {
    context_.boxes.Show(nullptr, kCaption, "Connection to VexoSrv could not be established. Running in demo mode.");
    context_.boxes.Show(nullptr, kCaption, "Could not initialize VexoSrv, running in demo mode.");
    setWindowTitle(QString(kCaption) + " (demo)");
    return true;
  }
  proxy::Application& app = context_.server.application();
  if (!Check(app.Init(), "Init", error)) return false;
  proxy::BrvRegistry registry;
  if (!Check(app.get_BrvRegistry(&registry), "BrvRegistry", error)) return false;
  proxy::Codecs codecs;
  // codec0_, the first codec, is the one whose DACCSwap is read and written.
  if (!Check(app.get_Codecs(&codecs), "Codecs", error) || !Check(codecs.Item(0, &codec0_), "Codecs.Item", error)) {
    return false;
  }
  connected_ = true;
  return true;
}

bool TinyQJ::SaveAndQuietJacks(QString* error) {
  proxy::Jacks jacks;
  int32_t count = 0;
  if (!Check(context_.server.application().get_Jacks(&jacks), "Jacks", error) ||
      !Check(jacks.get_Count(&count), "Jacks.Count", error)) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    SavedJack saved;
    if (!Check(jacks.Item(i, &saved.jack), "Jacks.Item", error) ||
        !Check(saved.jack.get_Configuration(&saved.configuration), "Configuration", error) ||
        !Check(saved.jack.get_AutoConfigure(&saved.autoConfigure), "AutoConfigure", error) ||
        !Check(saved.jack.get_Notify(&saved.notify), "Notify", error)) {
      return false;
    }
    // The jack is pushed before it is quietened, so Finish restores it even when the following put
    // fails.
    jacks_.push_back(std::move(saved));
    // While the dialog is open the engine neither retasks the jacks nor tells anyone about them.
    if (!Check(jacks_.back().jack.put_AutoConfigure(jsbmAllOff), "AutoConfigure", error) ||
        !Check(jacks_.back().jack.put_Notify(jsbmAllOff), "Notify", error)) {
      return false;
    }
  }
  return true;
}

bool TinyQJ::PlaceFromSettings(QString* error) {
  proxy::BrvRegistry registry;
  if (!Check(context_.server.application().get_BrvRegistry(&registry), "BrvRegistry", error)) return false;
  std::array<int32_t, 2> position{};
  int found = 0;
  for (size_t i = 0; i < position.size(); ++i) {
    // Starts at -1, so a call that leaves it unchanged does not count as a value found.
    int32_t failed = -1;
    const char* name = i == 0 ? "LastXPos" : "LastYPos";
    if (!Check(registry.GetValue(kRegUser, kKey, name, kDword, &position[i], sizeof position[i], &failed), "GetValue",
               error)) {
      return false;
    }
    if (failed == kStoreSucceeded) ++found;
  }
  // The window moves only when both coordinates were read; otherwise it keeps its default place.
  if (found == 2) move(position[0], position[1]);
  return true;
}

bool TinyQJ::ShowSetupOptions(QString* error) {
  setupIds_.clear();
  if (connected_) {
    proxy::Application& app = context_.server.application();
    int32_t count = 0;
    if (!Check(app.get_NumSpkrSetups(&count), "NumSpkrSetups", error)) return false;
    // At most kMaxSetupOptions ids are read. For example, a count of 6 uses the first four
    // set-ups.
    for (int32_t i = 0; i < std::min(count, kMaxSetupOptions); ++i) {
      int32_t id = 0;
      if (!Check(app.get_SpkrSetupIDs(i, &id), "SpkrSetupIDs", error)) return false;
      setupIds_.push_back(id);
    }
  }
  QString previous;
  for (size_t i = 0; i < setupIds_.size(); ++i) {
    QString text;
    switch (CaptionFor(setupIds_[i])) {
      case SetupCaption::kHeadphone: text = tr("Headphone"); break;
      case SetupCaption::kQuadraphonic: text = tr("Quadraphonic"); break;
      case SetupCaption::kSurround: text = tr("5.1 surround sound"); break;
      case SetupCaption::kUnknown: text = "Unknown Configuration"; break;
      case SetupCaption::kDesktopSpeaker: text = tr("Desktop Speaker"); break;
      // Repeats the caption of the option above; for the first option it is empty. For example, a
      // 5.1 id followed by an unlisted id gives two "5.1 surround sound" buttons.
      case SetupCaption::kSameAsPrevious: text = previous; break;
    }
    setupOptions_[i]->setText(text);
    setupOptions_[i]->show();
    previous = text;
  }
  return true;
}

bool TinyQJ::ShowAlternateFrames(QString* error) {
  JackSenseBitmaps enable = jsbmAllOff;
  if (connected_ && !Check(context_.server.application().get_AlternateDeviceEnable(&enable), "AlternateDeviceEnable",
                           error)) {
    return false;
  }
  // In demo mode enable stays jsbmAllOff, so both frames are hidden and the small form is used.
  const bool mic = (enable & jsbmMic) != 0;
  const bool headphone = (enable & jsbmHeadphone) != 0;
  micFrame_->setVisible(mic);
  micFrame_->setEnabled(mic);
  hpFrame_->setVisible(headphone);
  hpFrame_->setEnabled(headphone);
  // A lone headphone frame takes the microphone frame's place: the column closes up.
  if (!mic && !headphone) UseSmallForm();
  return true;
}

void TinyQJ::UseSmallForm() {
  // Without either choice the jacks, the swap and the buttons go below the set-ups.
  smallForm_ = true;
  // Moves the right-hand side from column 1 into row 1 of column 0, below the option frames.
  grid_->removeWidget(side_);
  grid_->addWidget(side_, 1, 0);
}

bool TinyQJ::ShowJackPictures(QString* error) {
  // Only the first min(jack count, 3) plugs are coloured and shown.
  for (size_t i = 0; i < jacks_.size() && i < plugs_.size(); ++i) {
    JackColor color{};
    if (!Check(jacks_[i].jack.get_Color(&color), "Color", error)) return false;
    plugs_[i]->SetColor(color);
    plugs_[i]->show();
  }
  return true;
}

bool TinyQJ::ChooseInitialSetup(QString* error) {
  if (!connected_) return true;
  proxy::Application& app = context_.server.application();
  int32_t config = 0;
  if (!Check(app.get_SpeakerConfig(&config), "SpeakerConfig", error)) return false;
  // When the mapped id is 0 or is not among setupIds_, no option is checked, nothing is written
  // and selected_ is left as it was.
  const int32_t id = InitialSetupId(config);
  for (size_t i = 0; i < setupIds_.size(); ++i) {
    if (setupIds_[i] != id) continue;
    selected_ = static_cast<int>(i);
    currentId_ = id;
    setupOptions_[i]->setChecked(true);
    if (!Check(app.put_SpeakerConfig(id), "SpeakerConfig", error)) return false;
    break;
  }
  int32_t swap = 0;
  if (!Check(codec0_.get_DACCSwap(&swap), "DACCSwap", error)) return false;
  // Any nonzero swap value checks the box.
  swap_->setChecked(swap != 0);
  return true;
}

bool TinyQJ::Refresh(QString* error) {
  std::vector<int32_t> devices;
  for (SavedJack& saved : jacks_) {
    int32_t device = jsNone;
    // With no set-up chosen, each jack shows its current configuration. Otherwise it shows its
    // device in the set-up at position selected_, which is an index and not an id.
    if (selected_ < 0) {
      JackSense configuration{};
      if (!Check(saved.jack.get_Configuration(&configuration), "Configuration", error)) return false;
      device = configuration;
    } else if (!Check(saved.jack.get_SpkrSetupConfig(selected_, &device), "SpkrSetupConfig", error)) {
      return false;
    }
    devices.push_back(device);
  }
  // Labels past the number of jacks are cleared and hidden. Jacks beyond the third are still
  // counted below.
  for (size_t i = 0; i < displays_.size(); ++i) {
    displays_[i]->setText(i < devices.size() ? DeviceName(devices[i]) : QString());
    displays_[i]->setVisible(i < devices.size());
  }
  const auto counts = CountDevices(devices);
  JackSenseBitmaps selected = jsbmAllOff;
  if (connected_ && !Check(context_.server.application().get_AlternateDeviceSelected(&selected),
                           "AlternateDeviceSelected", error)) {
    return false;
  }
  // A choice is enabled only when at least two jacks hold that device. Option 0 (front) is checked
  // when the server's bit is set, otherwise option 1. With fewer than two jacks the check marks
  // are left as they were.
  auto choice = [&](const std::array<QRadioButton*, 2>& options, int count, int bit) {
    const bool shared = count >= 2;
    for (QRadioButton* option : options) option->setEnabled(shared);
    if (shared) options[(selected & bit) != 0 ? 0 : 1]->setChecked(true);
  };
  choice(hpOptions_, counts[jsHeadphone], jsbmHeadphone);
  choice(micOptions_, counts[jsMic], jsbmMic);
  // The swap is offered only while a chosen set-up is 5.1.
  swap_->setEnabled(selected_ >= 0 && currentId_ == kSpkrCfg5Point1);
  return true;
}

void TinyQJ::ChooseSetup(int position) {
  // Positions outside setupIds_ are ignored.
  if (position < 0 || position >= static_cast<int>(setupIds_.size())) return;
  selected_ = position;
  currentId_ = setupIds_[static_cast<size_t>(position)];
  setupOptions_[static_cast<size_t>(position)]->setChecked(true);
  QString error;
  // A refresh error is shown in a box, and the dialog stays open with the new selection.
  if (!Refresh(&error)) context_.boxes.Show(this, kCaption, error);
}

bool TinyQJ::Apply() {
  if (!connected_) return true;
  proxy::Application& app = context_.server.application();
  QString error;
  JackSenseBitmaps selected = jsbmAllOff;
  bool ok = Check(app.get_AlternateDeviceSelected(&selected), "AlternateDeviceSelected", &error);
  if (ok) {
    // Only the front buttons are read, so an unchecked front button, including one in a hidden
    // frame, clears its bit.
    const int32_t chosen = SelectAlternates(selected, micOptions_[0]->isChecked(), hpOptions_[0]->isChecked());
    ok = Check(app.put_AlternateDeviceSelected(static_cast<JackSenseBitmaps>(chosen)), "AlternateDeviceSelected",
               &error);
  }
  // Each write runs only if every earlier step succeeded.
  ok = ok && Check(codec0_.put_DACCSwap(swap_->isChecked() ? 1 : 0), "DACCSwap", &error);
  // Without a chosen set-up there is nothing to retask the jacks for: the
  // speaker configuration the user has stays as it is.
  if (ok && selected_ >= 0) {
    ok = Check(app.put_SpeakerConfig(currentId_), "SpeakerConfig", &error);
    // lastCommitted_ changes only after a successful write; Finish stores this value.
    if (ok) lastCommitted_ = currentId_;
  }
  if (!ok) context_.boxes.Show(this, kCaption, error);
  return ok;
}

void TinyQJ::Ok() {
  // The dialog closes only after a successful Apply; on failure the error box has been shown and
  // the dialog stays open.
  if (Apply()) accept();
}

void TinyQJ::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  // Finish runs only when the close was accepted.
  if (event->isAccepted()) Finish();
}

void TinyQJ::done(int result) {
  // accept and reject both end here, so Finish follows every done result.
  QDialog::done(result);
  Finish();
}

void TinyQJ::Finish() {
  // finished_ makes Finish run only once across done, closeEvent and the destructor.
  if (finished_) return;
  finished_ = true;
  if (connected_) {
    proxy::BrvRegistry registry;
    // Registry failures are ignored, so closing always goes on to restore the jacks.
    if (automation::Succeeded(context_.server.application().get_BrvRegistry(&registry))) {
      const std::array<std::pair<const char*, int32_t>, 3> values{
          {{"LastXPos", x()}, {"LastYPos", y()}, {"LastSpeakerConfig", lastCommitted_}}};
      for (const auto& [name, value] : values) {
        int32_t failed = -1;
        (void)registry.SetValue(kRegUser, kKey, name, kDword, value, sizeof value, &failed);
      }
    }
    // The jacks configure themselves and notify again, as they did before the dialog.
    for (SavedJack& saved : jacks_) {
      (void)saved.jack.put_AutoConfigure(saved.autoConfigure);
      (void)saved.jack.put_Notify(saved.notify);
    }
  }
  // Emitted in demo mode too, so main quits either way.
  Q_EMIT closedAndRestored();
}

}  // namespace tinyqj
