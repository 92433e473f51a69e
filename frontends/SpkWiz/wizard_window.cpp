/*
 * Runs the speaker wizard window. Start claims the single instance, connects to the server and
 * turns on configuration mode, then snapshots the jacks and codecs in SavedSettings. From the
 * intro, Next walks a Cursor over the plugged jacks, playing a left or right sound through one
 * jack at a time. The user's click is stored as that jack's tip or ring. ApplyIdentification turns
 * the answers into configurations and DAC swaps and plays a test pass, and Finish or a close event
 * then saves, restores or keeps the settings before Unload ends configuration mode.
 */
#include "frontends/SpkWiz/wizard_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "automation/error_info.h"
#include "frontends/SpkWiz/popup_dialog.h"
#include "frontends/SpkWiz/spkwiz_names.h"
#include "frontends/common/screenshots.h"
#include "frontends/common/single_instance.h"

namespace spkwiz {

using namespace vexosrv;
using automation::Succeeded;

namespace {
// Only this terminated reason unloads the wizard; any other reason is ignored.
constexpr int kDriverTerminated = 1;
const char kIntroText[] =
    "This wizard sets up your 5.1 surround sound speaker system.\r\n\r\n\r\nThe wizard will generate a sound from one "
    "speaker at a time. Click the speaker making the sound if you hear the sound. If you do not hear the sound, click "
    "the no sound icon. Continue until all speakers are identified.";
const char kNoSoundHelp[] =
    "'No Sound' was selected. Please check the external speaker controls (volume, balance, fader, subwoofer volume) "
    "and that all plugs are fully inserted.\r\n\r\nAfter checking this, if you still do not hear sound, click 'I still "
    "do not hear sound'. Then continue clicking the 'No Sound' icon until sound is heard.";
const char kNothingSounded[] =
    "No speakers produced sound. Please check that all jacks are inserted properly. Please check the speaker power "
    "and volume and the speaker-to-speaker connections. Restart the wizard after adjustments.";
const char kDoneText[] =
    "The speakers should be properly set up. Click 'Finish' to save setup or 'Restart' if the test sequence sounds "
    "did not come out of the correct speakers.";
const char kIdentifyText[] =
    "Click the speaker that is making the sound. If you do not hear the sound, click the no sound icon.";
const char kPlugInText[] = "Please plug in all speakers";
const char kTestText[] = "Playing Test Sequence";
// Where each speaker sits around the listener in the picture: row, column.
constexpr std::array<std::pair<int, int>, kSpeakerCount> kPlaces = {
    std::pair{0, 0}, std::pair{0, 4}, std::pair{2, 0}, std::pair{2, 4}, std::pair{0, 2}, std::pair{1, 4}};
// \r\n in the texts is a line break on this platform too.
QString Plain(const char* text) { return QString(text).replace("\r\n", "\n"); }
}  // namespace

// Failed SavedSettings calls come back through Report, so they appear as popups like the window's
// own failures.
WizardWindow::WizardWindow(SpkWizContext context, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      saved_(std::make_unique<SavedSettings>(
          [this](const char* procedure, automation::Status status) { Report(procedure, status); })),
      sound_(context_.audio),
      volume_(context_.mixer) {
  setObjectName("frmWizard");
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  BuildForm();
}

// Stops playback so the sound does not outlive the window.
WizardWindow::~WizardWindow() { sound_.Stop(); }

QWidget* WizardWindow::SpeakerCell(int speaker) {
  auto* cell = new QWidget(frameSpkr2_);
  auto* layout = new QGridLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  image1_[speaker] = new QToolButton(cell);
  image1_[speaker]->setObjectName(QString("image1_%1").arg(speaker));
  image1_[speaker]->setIconSize(QSize(64, 64));
  image1_[speaker]->setAutoRaise(true);
  image1_[speaker]->setCursor(Qt::PointingHandCursor);
  imgWave_[speaker] = new QLabel(cell);
  imgWave_[speaker]->setObjectName(QString("imgWave_%1").arg(speaker));
  // The wave stays hidden until ShowSpeakers lights this speaker.
  imgWave_[speaker]->setPixmap(QPixmap(context_.folder.Path("Wave.png")));
  imgWave_[speaker]->setFixedSize(28, 40);
  imgWave_[speaker]->setVisible(false);
  // Same size and grid cell as the wave. It keeps the column's width, so the layout does not shift
  // when the wave shows or hides.
  auto* waveSpace = new QWidget(cell);
  waveSpace->setFixedSize(28, 40);
  lblSpkr_[speaker] = new QLabel(SpeakerName(speaker), cell);
  lblSpkr_[speaker]->setObjectName(QString("lblSpkr_%1").arg(speaker));
  lblSpkr_[speaker]->setAlignment(Qt::AlignCenter);
  // The waves point into the room: right of the left speakers, left of the others.
  const bool leftSide = kPlaces[speaker].second == 0;
  // Only column-0 speakers, 0 and 2, count as left side. The centre speaker sits in column 2, so
  // its wave goes in column 0.
  layout->addWidget(waveSpace, 0, leftSide ? 2 : 0);
  layout->addWidget(imgWave_[speaker], 0, leftSide ? 2 : 0);
  layout->addWidget(image1_[speaker], 0, 1, Qt::AlignCenter);
  layout->addWidget(lblSpkr_[speaker], 1, 0, 1, 3, Qt::AlignCenter);
  // Clicks arrive in every state; SpeakerSelected ignores those outside identification.
  connect(image1_[speaker], &QToolButton::clicked, this, [this, speaker] { SpeakerSelected(speaker); });
  return cell;
}

void WizardWindow::BuildForm() {
  lblTopBar_ = new QLabel(kPlugInText, this);
  lblTopBar_->setObjectName("lblTopBar");
  lblTopBar_->setWordWrap(true);
  lblTopBar_->setMinimumHeight(48);
  lblTopBar_->setStyleSheet(
      "QLabel#lblTopBar { background-color: #163a66; color: #ffffff; font-size: 11pt; font-weight: bold;"
      " padding: 8px 14px; }");

  frameIntro_ = new QFrame(this);
  frameIntro_->setObjectName("frameIntro");
  lblIntro1_ = new QLabel(Plain(kIntroText), frameIntro_);
  lblIntro1_->setObjectName("lblIntro1");
  lblIntro1_->setWordWrap(true);
  lblIntro1_->setTextFormat(Qt::PlainText);
  lblIntro1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblIntro1_->setStyleSheet("font-size: 11pt;");
  auto* introArt = new QLabel(frameIntro_);
  introArt->setPixmap(QPixmap(context_.folder.Path("SpkWizIntro.png")));
  auto* intro = new QHBoxLayout(frameIntro_);
  intro->setContentsMargins(20, 20, 20, 20);
  intro->setSpacing(20);
  intro->addWidget(introArt, 0, Qt::AlignTop);
  intro->addWidget(lblIntro1_, 1);

  frameSpkr2_ = new QFrame(this);
  frameSpkr2_->setObjectName("frameSpkr2");
  const QString pageLook = "QFrame#%1 { background-color: #ffffff; border: 1px solid #c5ced9; border-radius: 6px; }"
                           " QFrame#%1 QLabel { background: transparent; }";
  frameSpkr2_->setStyleSheet(pageLook.arg("frameSpkr2"));
  frameIntro_->setStyleSheet(pageLook.arg("frameIntro"));
  auto* room = new QGridLayout(frameSpkr2_);
  room->setContentsMargins(16, 12, 16, 12);
  room->setHorizontalSpacing(18);
  room->setVerticalSpacing(8);
  // kPlaces puts, e.g., the subwoofer at row 1, column 4. The listener takes (1,2) and No Sound
  // takes (2,2).
  for (int speaker = 0; speaker < kSpeakerCount; ++speaker) {
    room->addWidget(SpeakerCell(speaker), kPlaces[speaker].first, kPlaces[speaker].second, Qt::AlignCenter);
  }
  auto* listener = new QLabel(frameSpkr2_);
  listener->setPixmap(QPixmap(context_.folder.Path("Listener.png")));
  room->addWidget(listener, 1, 2, Qt::AlignCenter);
  auto* noSoundCell = new QWidget(frameSpkr2_);
  auto* noSoundLayout = new QVBoxLayout(noSoundCell);
  noSoundLayout->setContentsMargins(0, 0, 0, 0);
  noSoundLayout->setSpacing(2);
  imgNoSound_ = new QToolButton(noSoundCell);
  imgNoSound_->setObjectName("imgNoSound");
  imgNoSound_->setIcon(QIcon(context_.folder.Path("NoSound.png")));
  imgNoSound_->setIconSize(QSize(64, 64));
  imgNoSound_->setAutoRaise(true);
  imgNoSound_->setCursor(Qt::PointingHandCursor);
  auto* noSoundLabel = new QLabel("No Sound", noSoundCell);
  noSoundLabel->setAlignment(Qt::AlignCenter);
  noSoundLayout->addWidget(imgNoSound_, 0, Qt::AlignCenter);
  noSoundLayout->addWidget(noSoundLabel);
  room->addWidget(noSoundCell, 2, 2, Qt::AlignCenter);
  // No Sound takes the same path as a speaker click, carrying kNoSound as its answer.
  connect(imgNoSound_, &QToolButton::clicked, this, [this] { SpeakerSelected(kNoSound); });
  ckSwap_ = new QCheckBox("Swap Center and Subwoofer", frameSpkr2_);
  ckSwap_->setObjectName("ckSwap");
  ckSwap_->setVisible(false);
  room->addWidget(ckSwap_, 3, 0, 1, 5, Qt::AlignCenter);
  connect(ckSwap_, &QCheckBox::toggled, this, [this](bool checked) {
    // Start fills the box under fillingSwap_, so the value it just read is not written back.
    if (fillingSwap_ || !context_.server.connected()) return;
    Report("ckSwap_Click", context_.server.application().put_bExternalCenterLfeSwap(checked ? 1 : 0));
  });

  // The volume: loud at the top.
  VolControl_ = new QScrollBar(Qt::Vertical, this);
  VolControl_->setObjectName("VolControl");
  // This range is the -10..0 of VolumeToBar. A vertical bar's minimum is at the top, so loud is on
  // top.
  VolControl_->setRange(-10, 0);
  VolControl_->setPageStep(1);
  VolControl_->setMinimumHeight(180);
  // Programmatic setValue in VolumeTick runs under a QSignalBlocker, so only user moves reach
  // VolumeScrolled.
  connect(VolControl_, &QScrollBar::valueChanged, this, &WizardWindow::VolumeScrolled);
  auto* volumeColumn = new QVBoxLayout;
  auto* volumeLabel = new QLabel("Volume", this);
  volumeLabel->setAlignment(Qt::AlignCenter);
  volumeColumn->addWidget(volumeLabel);
  for (int i = 0; i < 2; ++i) {
    imgSpkrWave_[i] = new QLabel(this);
    imgSpkrWave_[i]->setObjectName(QString("imgSpkrWave_%1").arg(i));
    imgSpkrWave_[i]->setFixedSize(28, 40);
  }
  auto* waves = new QHBoxLayout;
  waves->addWidget(imgSpkrWave_[0]);
  waves->addWidget(imgSpkrWave_[1]);
  volumeColumn->addLayout(waves);
  auto* loud = new QLabel("Loud", this);
  auto* soft = new QLabel("Soft", this);
  for (QLabel* label : {loud, soft}) {
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: #59636f; font-size: 8pt;");
  }
  volumeColumn->addWidget(loud);
  volumeColumn->addWidget(VolControl_, 1, Qt::AlignHCenter);
  volumeColumn->addWidget(soft);

  lblProgress_ = new QLabel("Progress", this);
  lblProgress_->setObjectName("lblProgress");
  pbar_ = new QProgressBar(this);
  pbar_->setObjectName("pbar");
  pbar_->setRange(0, 100);
  pbar_->setTextVisible(false);
  pbar_->setFixedHeight(14);

  cbHelp_ = new QPushButton("Help", this);
  cbHelp_->setObjectName("cbHelp");
  cbHelp_->setVisible(false);
  connect(cbHelp_, &QPushButton::clicked, this, [this] { Popup("Ok", "", "Help Text"); });
  cmdRestart_ = new QPushButton("Restart", this);
  cmdRestart_->setObjectName("cmdRestart");
  cmdRestart_->setToolTip("Restart the wizard");
  cmdBack_ = new QPushButton("<< Back", this);
  cmdBack_->setObjectName("cmdBack");
  cmdBack_->setToolTip("Generate sound from previous speaker");
  cmdFinish_ = new QPushButton("Finish", this);
  cmdFinish_->setObjectName("cmdFinish");
  // In the intro this button reads "Next >>" and starts identification instead of finishing.
  cmdFinish_->setDefault(true);
  cmdCancel_ = new QPushButton("Cancel", this);
  cmdCancel_->setObjectName("cmdCancel");
  cmdCancel_->setShortcut(Qt::Key_Escape);
  connect(cmdRestart_, &QPushButton::clicked, this, &WizardWindow::Restart);
  connect(cmdBack_, &QPushButton::clicked, this, &WizardWindow::Back);
  connect(cmdFinish_, &QPushButton::clicked, this, &WizardWindow::Finish);
  connect(cmdCancel_, &QPushButton::clicked, this, &WizardWindow::Cancel);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(14);
  auto* pages = new QVBoxLayout;
  pages->addWidget(frameIntro_);
  pages->addWidget(frameSpkr2_);
  middle->addLayout(pages, 1);
  middle->addLayout(volumeColumn);
  auto* progress = new QHBoxLayout;
  progress->addWidget(lblProgress_);
  progress->addWidget(pbar_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cbHelp_);
  buttons->addWidget(cmdRestart_);
  buttons->addStretch();
  buttons->addWidget(cmdBack_);
  buttons->addWidget(cmdFinish_);
  buttons->addWidget(cmdCancel_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 12, 16, 14);
  body->setSpacing(12);
  body->addLayout(middle, 1);
  body->addLayout(progress);
  body->addLayout(buttons);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  whole->addWidget(lblTopBar_);
  whole->addLayout(body, 1);
  frameIntro_->setMinimumSize(520, 330);
  frameSpkr2_->setMinimumSize(520, 330);

  Timer1_ = new QTimer(this);
  Timer1_->setInterval(kVolumeTickMs);
  connect(Timer1_, &QTimer::timeout, this, &WizardWindow::VolumeTick);
  timerTestSeq_ = new QTimer(this);
  timerTestSeq_->setInterval(kTestTickMs);
  connect(timerTestSeq_, &QTimer::timeout, this, &WizardWindow::TestSequenceTick);
}

// Returns false when another instance already runs or the server cannot be set up. Otherwise it
// runs: configuration mode, snapshot, subscriptions, mixer, timers, then show.
bool WizardWindow::Start() {
  instance_ = std::make_unique<frontend::SingleInstance>(kProgram);
  if (!instance_->Claim()) {
    // anotherInstance_ makes closeEvent skip all restoring, since this window never touched the
    // settings.
    anotherInstance_ = true;
    frontend::SingleInstance::ActivateRunning(kProgram);
    return false;
  }
  connect(instance_.get(), &frontend::SingleInstance::activated, this, [this] {
    show();
    raise();
    activateWindow();
  });
  if (!ConnectServer()) {
    Popup("Ok", "", "Could Not Initialize VexoSrv");
    return false;
  }
  auto& app = context_.server.application();
  int32_t notConfigurable = 0;
  Report("form_load", app.get_JacksNotConfigurable(&notConfigurable));
  // When the jacks cannot be configured, the wizard goes straight to kTestOnly and starts the
  // endless test sequence with no identification.
  if (notConfigurable != 0) {
    state_ = kTestOnly;
    int32_t swap = 0;
    Report("form_load", app.get_bExternalCenterLfeSwap(&swap));
    fillingSwap_ = true;
    ckSwap_->setChecked(swap != 0);
    fillingSwap_ = false;
    timerTestSeq_->start();
  }
  // Unload turns configuration mode off again, but only when the driver is still present.
  Report("form_load", app.put_bConfigurationMode(1));
  // A failed snapshot is reported, but the wizard goes on with whatever Save managed to read.
  if (!saved_->Save(app)) Report("form_load", automation::E_FAIL);
  connect(&context_.server, &frontend::ServerLink::terminated, this, [this](int reason) {
    if (reason == kDriverTerminated) Unload();
  });
  // A server that ends takes its unsaved changes with it; the wizard goes too.
  connect(&context_.server, &frontend::ServerLink::serverVanished, this, &WizardWindow::Unload);
  context_.server.Subscribe();
  mixerOpen_ = volume_.Open();
  if (!mixerOpen_) Popup("Ok", "", "Couldn't open the mixer.");
  Timer1_->start();
  // Runs one tick now so the bar shows the mixer's volume before the first timeout.
  VolumeTick();
  UpdateGUI();
  adjustSize();
  setFixedSize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
  return true;
}

bool WizardWindow::ConnectServer() {
  auto& server = context_.server;
  if (!server.Connect(context_.retry)) return false;
  auto& app = server.application();
  proxy::BassMgr bassMgr;
  return Succeeded(app.Init()) && Succeeded(app.get_BassMgr(&bassMgr));
}

int WizardWindow::currentJack() const {
  // Returns a position in saved_->jacks(), not in occupied_. Once the cursor has passed the last
  // occupied jack, it returns -1.
  if (cursor_.BeyondEnd(occupiedCount() - 1)) return -1;
  return occupied_[static_cast<size_t>(cursor_.index)];
}

// Derives every control from state_, cursor_ and occupied_. It must be called after each change to
// them.
void WizardWindow::UpdateGUI() {
  const bool intro = state_ == kIntro;
  frameIntro_->setVisible(intro);
  frameSpkr2_->setVisible(!intro);
  cmdFinish_->setText(intro ? "Next >>" : "Finish");
  cmdBack_->setEnabled(state_ == kIdentifying || state_ == kTestOnce || state_ == kDone);
  cmdRestart_->setEnabled(state_ != kIntro && state_ != kTestOnly);
  ckSwap_->setVisible(state_ == kTestOnly);
  // Speaker and No Sound buttons take clicks only while a real jack is being identified.
  const bool identifying = state_ == kIdentifying && !occupied_.empty() && currentJack() >= 0;
  for (QToolButton* picture : image1_) picture->setEnabled(identifying);
  imgNoSound_->setEnabled(identifying);
  switch (state_) {
    case kIntro:
      lblTopBar_->setText(kPlugInText);
      cmdFinish_->setEnabled(true);
      pbar_->setValue(0);
      break;
    case kIdentifying:
      lblTopBar_->setText(occupied_.empty() ? kPlugInText : kIdentifyText);
      cmdFinish_->setEnabled(false);
      pbar_->setValue(Progress(cursor_, occupiedCount()));
      ShowSpeakers(-1);
      break;
    case kTestOnly:
    case kTestOnce:
      lblTopBar_->setText(kTestText);
      cmdFinish_->setEnabled(true);
      pbar_->setValue(100);
      break;
    case kDone:
      lblTopBar_->setText(kDoneText);
      cmdFinish_->setEnabled(true);
      pbar_->setValue(100);
      ShowSpeakers(-1);
      break;
  }
  if (context_.screenshots && isVisible()) {
    // The capture is queued to run after the pending repaint. The state is captured by value, so
    // the file name records the state of this update.
    QTimer::singleShot(0, this, [this, state = state_] {
      context_.screenshots->Save(this, QString("frmWizard-state%1").arg(state));
    });
  }
}

// Marks the identified speakers, lights `lit` (the one the test plays) and dims the rest.
void WizardWindow::ShowSpeakers(int lit) {
  // Collects every speaker named in a tip or ring. The range check drops kNoSound.
  std::array<bool, kSpeakerCount> identified{};
  for (int index : occupied_) {
    const SavedJack& jack = saved_->jacks()[static_cast<size_t>(index)];
    for (int speaker : {jack.tip, jack.ring}) {
      if (speaker >= 0 && speaker < kSpeakerCount) identified[static_cast<size_t>(speaker)] = true;
    }
  }
  for (int speaker = 0; speaker < kSpeakerCount; ++speaker) {
    const char* file = speaker == lit                  ? "SpeakerLit.png"
                       : identified[size_t(speaker)] ? "SpeakerIdentified.png"
                                                     : "Speaker.png";
    // The same picture when the speaker takes no clicks: only the cursor tells.
    QIcon icon;
    const QPixmap picture(context_.folder.Path(file));
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Disabled);
    image1_[speaker]->setIcon(icon);
    imgWave_[speaker]->setVisible(speaker == lit);
  }
}

void WizardWindow::HideWaves() {
  for (QLabel* wave : imgWave_) wave->setVisible(false);
  for (QLabel* wave : imgSpkrWave_) wave->clear();
}

// SuspendJacks clears the previous answers and turns off notification and automatic configuration.
// occupied_ comes from the plugged flags read at Save, not from a fresh query. NoSwapDacs clears
// every swap, and the first half then plays.
void WizardWindow::StartUserFromBeginning() {
  introLeft_ = true;
  state_ = kIdentifying;
  saved_->SuspendJacks();
  occupied_.clear();
  for (const SavedJack& jack : saved_->jacks()) {
    if (jack.plugged) occupied_.push_back(jack.index);
  }
  cursor_ = Cursor{};
  saved_->NoSwapDacs();
  UpdateGUI();
  PlayCurrentHalf();
}

// Every jack is muted, then only the current one is set to jsSpkr. The left or right file plays
// first, then the jack's configuration changes.
void WizardWindow::PlayCurrentHalf() {
  const int jack = currentJack();
  if (jack < 0) return;
  saved_->MuteAllJacks();
  PlaySound(IdentifySoundFile(cursor_.right));
  Report("PlayCurrentHalf", saved_->jacks()[static_cast<size_t>(jack)].jack.put_Configuration(jsSpkr));
}

void WizardWindow::SpeakerSelected(int speaker) {
  const int jackIndex = currentJack();
  if (state_ != kIdentifying || jackIndex < 0) return;
  if (speaker == kNoSound && showHelp_) {
    bool showAgain = true;
    // An answer other than 0 leaves the No Sound click unrecorded. Clearing the box stops the
    // popup for the rest of the session.
    const int answer = Popup("I still do not hear sound", "I hear sound", Plain(kNoSoundHelp), true, &showAgain);
    if (!showAgain) showHelp_ = false;
    if (answer != 0) return;
  }
  SavedJack& jack = saved_->jacks()[static_cast<size_t>(jackIndex)];
  // For example, a jack without the centre/LFE bit rejects speakers 4 and 5. kNoSound always
  // passes.
  if (!JackSupports(jack.supportedDevices, speaker)) {
    Popup("Ok", "", "This jack does not support " + SpeakerName(speaker) + ". Try selecting a different speaker.");
    return;
  }
  // A left-half answer is stored unchecked; it is checked against its partner once the right half
  // is answered.
  if (!cursor_.right) {
    jack.tip = speaker;
  } else {
    switch (ValidatePair(jack.tip, speaker)) {
      case PairVerdict::OnlyOneSounded: {
        const int heard = jack.tip == kNoSound ? speaker : jack.tip;
        const QString mate = SpeakerName(Mate(heard));
        const QString text = "You hear sound from the " + SpeakerName(heard) + " but not the " + mate +
                             ".\nPlease check that all plugs are fully inserted. Also check that the external "
                             "speaker controls (volume, balance, fader, subwoofer volume) are set properly.";
        // A nonzero answer goes back to re-test. Answer 0 accepts the lone speaker and stores the
        // right half as given.
        if (Popup("Do not use " + mate, "Re-test", text) != 0) {
          Back();
          return;
        }
        break;
      }
      case PairVerdict::NotTheMate:
        Popup("Ok", "",
              "The speaker selected is not the speaker that should be playing the sound. Sound should be coming "
              "from " +
                  SpeakerName(Mate(jack.tip)) +
                  ".\nPlease check the amplifier-to-speaker and/or speaker-to-speaker connections. Do not change "
                  "the jacks plugged into the computer.");
        // The answer is dropped and the cursor stays on the right half.
        return;
      case PairVerdict::Valid:
        break;
    }
    jack.ring = speaker;
  }
  cursor_.Next();
  // Built in occupied_ order, so position i lines up with cursor_.index.
  std::vector<int> tips;
  std::vector<int> rings;
  for (int index : occupied_) {
    tips.push_back(saved_->jacks()[static_cast<size_t>(index)].tip);
    rings.push_back(saved_->jacks()[static_cast<size_t>(index)].ring);
  }
  // Example: 4 occupied jacks, the first three all sounded, and the cursor reaches index 3. The
  // test stops early, and the fourth jack keeps kNoSound from SuspendJacks.
  if (cursor_.BeyondEnd(occupiedCount() - 1) || IdentifiedAllSpeakersEarly(cursor_.index, tips.data(), rings.data())) {
    ApplyIdentification();
  } else {
    PlayCurrentHalf();
  }
  UpdateGUI();
}

void WizardWindow::ApplyIdentification() {
  // Puts back the saved configurations first, so jacks without a setup keep their original
  // settings. The identified jacks are then overwritten.
  RestoreSettings(true, false, false);
  bool anySound = false;
  for (int index : occupied_) {
    const SavedJack& jack = saved_->jacks()[static_cast<size_t>(index)];
    anySound = anySound || jack.tip != kNoSound || jack.ring != kNoSound;
  }
  if (!anySound) {
    Popup("Restart", "", kNothingSounded);
    Restart();
    return;
  }
  for (int index : occupied_) {
    SavedJack& jack = saved_->jacks()[static_cast<size_t>(index)];
    const std::optional<JackSetup> setup = SetupFor(jack.tip, jack.ring);
    // Both halves silent gives no setup, and the jack keeps its restored configuration.
    if (!setup) continue;
    Report("validateWhole", jack.jack.put_DefaultSpeakerMode(setup->configuration));
    Report("validateWhole", jack.jack.put_Configuration(setup->configuration));
    // The pair index picks the DAC, and the swap goes to the codec this jack belongs to.
    saved_->SetDacSwap(jack.codec, setup->dac, setup->swap);
  }
  state_ = kTestOnce;
  sequence_ = TestSequence{};
  ShowSpeakers(-1);
  timerTestSeq_->start();
  UpdateGUI();
}

// Each tick restarts the current speaker's sound and lights it. In kTestOnly the pass repeats
// until the window closes, because only kTestOnce stops the timer.
void WizardWindow::TestSequenceTick() {
  StopSound();
  PlaySound(TestSoundFile(sequence_.speaker));
  ShowSpeakers(sequence_.speaker);
  // Advance returns true after 18 ticks, once the last speaker has had its three ticks.
  if (sequence_.Advance() && state_ == kTestOnce) {
    timerTestSeq_->stop();
    // The pass is over: the last speaker does not go on sounding.
    StopSound();
    state_ = kDone;
    UpdateGUI();
  }
}

void WizardWindow::Back() {
  HideWaves();
  timerTestSeq_->stop();
  // At the first half there is nothing to undo, so Back returns to the intro with the saved
  // settings in place.
  if (cursor_.AtBeginning()) {
    state_ = kIntro;
    RestoreSettings(true, false, false);
    UpdateGUI();
    return;
  }
  state_ = kIdentifying;
  // Undoes any swaps ApplyIdentification applied when Back comes from the test or done state.
  saved_->NoSwapDacs();
  // From beyond the end, e.g. (n, left), Prev lands on the last jack's right half (n-1, right).
  cursor_.Prev();
  SavedJack& jack = saved_->jacks()[static_cast<size_t>(currentJack())];
  (cursor_.right ? jack.ring : jack.tip) = kNoSound;
  UpdateGUI();
  PlayCurrentHalf();
}

void WizardWindow::Restart() {
  HideWaves();
  timerTestSeq_->stop();
  // Notify stays off here because StartUserFromBeginning suspends it again.
  RestoreSettings(true, false, false);
  StartUserFromBeginning();
}

void WizardWindow::Finish() {
  if (state_ == kIntro) {
    StartUserFromBeginning();
    return;
  }
  // Nothing else is restored on close: closeReason_ is kFinished, so closeEvent only unloads.
  SaveToRegistry();
  closeReason_ = kFinished;
  close();
}

void WizardWindow::Cancel() {
  closeReason_ = kCancelled;
  close();
}

void WizardWindow::SaveToRegistry() {
  saved_->KeepForGood();
  if (context_.server.connected()) {
    Report("saveToRegistry", context_.server.application().SaveSettingsToRegistry(kRegUser));
  }
}

// The close is always accepted. Cancel, or a close from the intro, restores with notification,
// pausing only if identification was ever started. A close while identifying restores with a
// pause. A close after identifying keeps the result, as Finish does.
void WizardWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (anotherInstance_ || unloaded_) return;
  // The other paths stop the sound through RestoreSettings or Unload.
  if (state_ == kTestOnly) StopSound();
  // Keeps clicks out while a restore pause spins its own event loop.
  setEnabled(false);
  if (closeReason_ == kCancelled || (closeReason_ == kWindowClosed && state_ == kIntro)) {
    RestoreSettings(true, introLeft_, true);
  } else if (closeReason_ == kWindowClosed && state_ == kIdentifying) {
    RestoreSettings(true, true, true);
  } else if (closeReason_ == kWindowClosed) {
    SaveToRegistry();
  }
  Unload();
}

void WizardWindow::Unload() {
  // Closing, driver termination and a vanished server can all arrive, so only the first call does
  // anything.
  if (unloaded_) return;
  unloaded_ = true;
  Timer1_->stop();
  timerTestSeq_->stop();
  // The sound is ours: it stops however the server fares.
  StopSound();
  if (DriverPresent()) Report("Form_Unload", context_.server.application().put_bConfigurationMode(0));
  hide();
  // The window is only hidden. What happens next is left to whoever listens for closed.
  Q_EMIT closed();
}

bool WizardWindow::DriverPresent() {
  if (!context_.server.connected()) return false;
  int32_t present = 0;
  // Any failure, including no connection or a failed query, counts as no driver.
  return Succeeded(context_.server.application().get_DriverPresent(&present)) && present != 0;
}

void WizardWindow::RestoreSettings(bool stop, bool pause, bool notify) {
  // Nothing is restored without a driver, and the sound keeps playing too.
  if (!DriverPresent()) return;
  if (stop) StopSound();
  saved_->Restore(notify);
  if (pause) {
    // The local loop still delivers timers and paints, but user input waits until kRestorePauseMs
    // has passed.
    QEventLoop wait;
    QTimer::singleShot(kRestorePauseMs, Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
}

void WizardWindow::PlaySound(const QString& file) {
  const QString path = context_.folder.Path(file);
  QString error;
  if (sound_.Play(path, &error)) return;
  // Each missing file is named once; the wizard goes on without its sound.
  if (missingReported_.insert(file).second) {
    Popup("Ok", "", error + "\nThe wizard goes on without this sound; reinstalling the suite puts it back.");
  }
}

void WizardWindow::StopSound() {
  sound_.Stop();
  for (QLabel* wave : imgSpkrWave_) wave->clear();
}

void WizardWindow::VolumeTick() {
  // The mixer is not read while the left button is held, so it does not fight the user dragging
  // the bar.
  if (mixerOpen_ && !(QApplication::mouseButtons() & Qt::LeftButton)) {
    uint32_t volume = 0;
    if (volume_.Read(&volume)) {
      const QSignalBlocker quiet(VolControl_);
      VolControl_->setValue(VolumeToBar(volume));
    }
  }
  // The flag flips on every tick, so the waves blink at half the tick rate while an identifying
  // sound plays.
  blink_ = !blink_;
  const bool show = blink_ && state_ == kIdentifying && sound_.playing();
  for (QLabel* wave : imgSpkrWave_) {
    if (show) {
      wave->setPixmap(QPixmap(context_.folder.Path("Wave.png")));
    } else {
      wave->clear();
    }
  }
}

void WizardWindow::VolumeScrolled(int value) {
  // An unopened mixer and a failed write are both reported as E_FAIL. With no mixer, every move of
  // the bar reports.
  if (!mixerOpen_ || !volume_.Write(BarToVolume(value))) Report("setTheVolume", automation::E_FAIL);
}

void WizardWindow::Report(const char* procedure, automation::Status status) {
  if (Succeeded(status)) return;
  std::string description = automation::TakeErrorInfo();
  // Falls back to the status name when the server left no description.
  if (description.empty()) description = std::string(automation::StatusName(status));
  Popup("Ok", "",
        QString("Error in %1... [number: %2][descr: %3][source:VexoSrv]")
            .arg(procedure)
            .arg(static_cast<int32_t>(status))
            .arg(QString::fromStdString(description)));
}

int WizardWindow::Popup(const QString& ok, const QString& cancel, const QString& message, bool check,
                        bool* showAgain) {
  // The caption is added here, so every popup carries the wizard's title.
  return context_.popups.Popup(this, ok, cancel, message, check, kCaption, showAgain);
}

}  // namespace spkwiz
