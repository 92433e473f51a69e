// The speaker wizard on a private bus with the simulator process and a real
// VexoSrv, its sounds playing on the simulated card: a scripted listener who
// hears what the card plays walks a miswired speaker set to the end, Cancel
// puts everything back, and the wizard copes with a server that goes away, a
// board whose jacks cannot be retasked, no plugged jacks and missing sounds.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <map>
#include <memory>

#include "audio/system_mixer.h"
#include "audio/wave_out_backend.h"
#include "frontends/SpkWiz/popup_dialog.h"
#include "frontends/SpkWiz/wizard_window.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/single_instance.h"
#include "frontends/common/skin.h"
#include "tests/frontends/VexoSysTray/systray_fixture.h"
#include "tests/frontends/support/over_bus_main.h"

using namespace vexosrv;
using spkwiz::kNoSound;
using spkwiz::WizardWindow;
using systray_test::ServerClient;
using systray_test::TestFolder;

namespace spkwiz_test {

namespace {
constexpr int kJacks = 6;
// The rear jacks the speakers are plugged into; the rear pink one stays empty.
constexpr int kFrontJack = 0;   // green: the front pair, wired as it should be
constexpr int kCenterJack = 1;  // blue: carries the centre and subwoofer (meant for the rear pair)
constexpr int kRearJack = 3;    // yellow: carries the rear pair, left and right crossed
constexpr int kPinkJack = 2;    // pink: no speaker mode of its own; the centre pair in one test
}  // namespace

// The wizard's questions answered by script: each answer in turn (0 = OK), then OK.
class ScriptedPopups : public spkwiz::Popups {
 public:
  int Popup(QWidget*, const QString& ok, const QString& cancel, const QString& message, bool, const QString& title,
            bool* showAgain) override {
    shown << message;
    buttons << ok + "|" + cancel;
    titles << title;
    if (showAgain && untickShowAgain) *showAgain = false;
    if (answers.isEmpty()) return 0;
    return answers.takeFirst();
  }
  QStringList shown;
  QStringList buttons;
  QStringList titles;
  QList<int> answers;
  bool untickShowAgain = false;
};

// One jack's and codec's settings, to compare before and after.
struct Snapshot {
  std::map<int, std::array<int32_t, 4>> jacks;  // mode, configuration, notify, auto
  std::array<int32_t, 3> swaps{};
  bool operator==(const Snapshot&) const = default;
};

// The wizard under test with its own server link and popups.
struct WizardUnderTest {
  explicit WizardUnderTest(const QString& folder)
      : window(spkwiz::SpkWizContext{link, frontend::ProgramFolder(folder), popups,
                                     audio::WaveOutBackendFromEnvironment(), audio::MakeAlsaMixer(), nullptr,
                                     frontend::ServerLink::Retry{10, std::chrono::milliseconds(100)}}) {
    QObject::connect(&window, &WizardWindow::closed, [this] { ++closes; });
  }
  frontend::ServerLink link;
  ScriptedPopups popups;
  WizardWindow window;
  int closes = 0;
};

class SpkWizOverBus : public QObject {
  Q_OBJECT

 public:
  explicit SpkWizOverBus(integration::BusSandbox& sandbox) : sandbox_(sandbox) {}

 private Q_SLOTS:
  void initTestCase() {
    client_ = std::make_unique<ServerClient>(sandbox_.busAddress());
    screenshots_ = std::make_unique<frontend::Screenshots>("SpkWiz", VEXO_SCREENSHOT_DIR);
  }

  void init() {
    for (int jack = 0; jack < kJacks; ++jack) sandbox_.SimCtl({"unplug", std::to_string(jack)});
    for (int jack : {kFrontJack, kCenterJack, kRearJack}) {
      QCOMPARE(sandbox_.SimCtl({"plug", std::to_string(jack), "speakers"}).exitCode, 0);
    }
  }

  void cleanup() { under_.reset(); }

  // The listener hears the front pair as it should be, the centre/subwoofer on
  // the jack meant for the rear and the rear pair crossed on the last jack; the
  // wizard programs the jacks and swaps to match and Finish keeps it.
  void identifiesAMiswiredSpeakerSet() {
    StartWizard(BinFolder());
    QCOMPARE(under_->window.state(), WizardWindow::kIntro);
    QCOMPARE(under_->window.finishButton()->text(), QString("Next >>"));
    QCOMPARE(under_->window.topBar()->text(), QString("Please plug in all speakers"));
    QVERIFY(screenshots_->Save(&under_->window, "frmWizard-intro"));
    under_->window.finishButton()->click();
    QCOMPARE(under_->window.state(), WizardWindow::kIdentifying);
    QCOMPARE(under_->window.occupiedCount(), 3);
    int32_t configurationMode = 0;
    QCOMPARE(client_->application.get_bConfigurationMode(&configurationMode), automation::S_OK);
    QVERIFY(configurationMode != 0);
    for (int half = 0; half < 6; ++half) {
      QCOMPARE(under_->window.progressBar()->value(), 50 * half / 3);
      const int heard = Listen();
      QVERIFY2(heard != -1, "nothing sounded");
      if (half == 1) QVERIFY(screenshots_->Save(&under_->window, "frmWizard-identifying"));
      under_->window.speakerPicture(heard)->click();
    }
    QVERIFY2(under_->popups.shown.isEmpty(), qPrintable(under_->popups.shown.join("\n")));
    QCOMPARE(under_->window.state(), WizardWindow::kTestOnce);
    QCOMPARE(under_->window.topBar()->text(), QString("Playing Test Sequence"));
    QVERIFY(under_->window.testTimer()->isActive());
    QTest::qWait(700);
    QVERIFY(screenshots_->Save(&under_->window, "frmWizard-test-sequence"));
    // A full pass: six speakers, 1.5 s each.
    QTRY_COMPARE_WITH_TIMEOUT(under_->window.state(), WizardWindow::kDone, 12000);
    QVERIFY(!under_->window.sound().playing());
    QCOMPARE(under_->window.progressBar()->value(), 100);
    QVERIFY(under_->window.topBar()->text().startsWith("The speakers should be properly set up."));
    for (int speaker = 0; speaker < spkwiz::kSpeakerCount; ++speaker) {
      QVERIFY(!under_->window.speakerPicture(speaker)->isEnabled());
    }
    QVERIFY(screenshots_->Save(&under_->window, "frmWizard-done"));
    under_->window.finishButton()->click();
    QTRY_COMPARE(under_->closes, 1);
    // What the server now holds, and keeps after a restart.
    for (int pass = 0; pass < 2; ++pass) {
      QCOMPARE(Configuration(kFrontJack), jsSpkr);
      QCOMPARE(Configuration(kCenterJack), jsCenterLFE);
      QCOMPARE(Configuration(kRearJack), jsSurround);
      QCOMPARE(DefaultMode(kCenterJack), jsCenterLFE);
      QCOMPARE(DefaultMode(kRearJack), jsSurround);
      QCOMPARE(Swaps(), (std::array<int32_t, 3>{0, 1, 0}));
      if (pass == 0) RestartServer();
    }
    QCOMPARE(client_->application.get_bConfigurationMode(&configurationMode), automation::S_FALSE);
  }

  // Answers the listener gives for the wrong speakers: refused by the jack, not
  // the mate, one side silent (kept as "do not use"), the no-sound help.
  void wrongAnswersAreCaught() {
    StartWizard(BinFolder());
    under_->window.finishButton()->click();
    QVERIFY(Listen() == 0);
    under_->window.speakerPicture(0)->click();
    QVERIFY(Listen() == 1);
    // Left rear is not the left front's mate.
    under_->window.speakerPicture(2)->click();
    QCOMPARE(under_->popups.shown.size(), 1);
    QVERIFY(under_->popups.shown[0].startsWith(
        "The speaker selected is not the speaker that should be playing the sound. Sound should be coming from "
        "Right Front.\n"));
    QVERIFY(under_->window.cursor().right);
    // No sound, with its help: "I hear sound" ends the click, the help stays on.
    under_->popups.answers = {1};
    under_->window.noSoundPicture()->click();
    QVERIFY(under_->popups.shown[1].startsWith("'No Sound' was selected."));
    QCOMPARE(under_->popups.buttons[1], QString("I still do not hear sound|I hear sound"));
    QVERIFY(under_->window.cursor().right);
    // "I still do not hear sound": then the one-sided question; "Re-test" steps back.
    under_->popups.answers = {0, 1};
    under_->window.noSoundPicture()->click();
    QCOMPARE(under_->popups.shown[3],
             QString("You hear sound from the Left Front but not the Right Front.\nPlease check that all plugs are "
                     "fully inserted. Also check that the external speaker controls (volume, balance, fader, "
                     "subwoofer volume) are set properly."));
    QCOMPARE(under_->popups.buttons[3], QString("Do not use Right Front|Re-test"));
    QCOMPARE(under_->popups.titles[3], QString("Brivanor Speaker Wizard"));
    QVERIFY(!under_->window.cursor().right);
    QCOMPARE(under_->window.currentJack(), kFrontJack);
    // Back at the beginning returns to the intro and puts the settings back.
    under_->window.backButton()->click();
    QCOMPARE(under_->window.state(), WizardWindow::kIntro);
    QVERIFY(!under_->window.sound().playing());
    under_->window.cancelButton()->click();
    QTRY_COMPARE(under_->closes, 1);
  }

  // A jack that cannot feed the subwoofer refuses it and the sound plays on.
  void unsupportedSpeakerIsRefused() {
    QCOMPARE(client_->Jack(kFrontJack).put_SupportedDevices(static_cast<JackSenseBitmaps>(jsbmAll & ~jsbmCenterLFE)),
             automation::S_OK);
    StartWizard(BinFolder());
    under_->window.finishButton()->click();
    under_->window.speakerPicture(5)->click();
    QCOMPARE(under_->popups.shown.value(0),
             QString("This jack does not support Subwoofer. Try selecting a different speaker."));
    QVERIFY(under_->window.sound().playing());
    QVERIFY(under_->window.cursor().AtBeginning());
    under_->window.cancelButton()->click();
    QTRY_COMPARE(under_->closes, 1);
    QCOMPARE(client_->Jack(kFrontJack).put_SupportedDevices(jsbmAll), automation::S_OK);
  }

  // Cancel after identification: swaps, configurations, Notify and AutoConfigure
  // as they were, after a pause of two seconds. The centre pair is on the rear
  // pink jack this time, which had no speaker mode: it keeps the one the wizard
  // gave it, as only speaker modes are put back.
  void cancelAfterIdentificationRestores() {
    sandbox_.SimCtl({"unplug", std::to_string(kCenterJack)});
    QCOMPARE(sandbox_.SimCtl({"plug", std::to_string(kPinkJack), "speakers"}).exitCode, 0);
    QCOMPARE(client_->Jack(kRearJack).put_Notify(jsbmAllButNone), automation::S_OK);
    const Snapshot before = TakeSettled();
    QCOMPARE(before.jacks.at(kPinkJack)[0], static_cast<int32_t>(jsNone));
    StartWizard(BinFolder());
    under_->window.finishButton()->click();
    QVERIFY(AnswerHalves(6));
    QCOMPARE(under_->window.state(), WizardWindow::kTestOnce);
    QCOMPARE(Configuration(kPinkJack), jsCenterLFE);
    QCOMPARE(Swaps(), (std::array<int32_t, 3>{0, 1, 0}));
    QElapsedTimer clock;
    clock.start();
    under_->window.cancelButton()->click();
    QCOMPARE(under_->closes, 1);
    QVERIFY2(clock.elapsed() >= WizardWindow::kRestorePauseMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(under_->popups.shown.isEmpty(), qPrintable(under_->popups.shown.join("\n")));
    Snapshot after = Take();
    QCOMPARE(after.jacks[kPinkJack][0], static_cast<int32_t>(jsCenterLFE));
    after.jacks[kPinkJack][0] = before.jacks.at(kPinkJack)[0];
    QVERIFY(after == before);
    int32_t configurationMode = 0;
    QCOMPARE(client_->application.get_bConfigurationMode(&configurationMode), automation::S_FALSE);
    QCOMPARE(client_->Jack(kRearJack).put_Notify(jsbmNone), automation::S_OK);
  }

  // The window's close box during the test sequence keeps the setup, as Finish does.
  void closingDuringTheTestKeepsTheSetup() {
    StartWizard(BinFolder());
    under_->window.finishButton()->click();
    QVERIFY(AnswerHalves(6));
    QVERIFY(under_->window.close());
    QCOMPARE(under_->closes, 1);
    QCOMPARE(Swaps(), (std::array<int32_t, 3>{0, 1, 0}));
    QCOMPARE(DefaultMode(kCenterJack), jsCenterLFE);
  }

  // Nothing plugged: the wizard asks for the speakers and takes no answers.
  void noPluggedJacks() {
    for (int jack = 0; jack < kJacks; ++jack) sandbox_.SimCtl({"unplug", std::to_string(jack)});
    StartWizard(BinFolder());
    under_->window.finishButton()->click();
    QCOMPARE(under_->window.state(), WizardWindow::kIdentifying);
    QCOMPARE(under_->window.occupiedCount(), 0);
    QCOMPARE(under_->window.topBar()->text(), QString("Please plug in all speakers"));
    QVERIFY(!under_->window.speakerPicture(0)->isEnabled());
    under_->window.SpeakerSelected(0);
    QCOMPARE(under_->window.state(), WizardWindow::kIdentifying);
    QVERIFY(under_->popups.shown.isEmpty());
    under_->window.cancelButton()->click();
    QTRY_COMPARE(under_->closes, 1);
  }

  // Jacks that cannot be retasked: the test sequence loops with the swap box,
  // which writes the server's centre/LFE swap; closing keeps the setup.
  void jacksNotConfigurableLoopsTheTest() {
    QCOMPARE(client_->application.put_JacksNotConfigurable(1), automation::S_OK);
    QCOMPARE(client_->application.put_bExternalCenterLfeSwap(0), automation::S_OK);
    StartWizard(BinFolder());
    QCOMPARE(under_->window.state(), WizardWindow::kTestOnly);
    QVERIFY(under_->window.testTimer()->isActive());
    QVERIFY(under_->window.swapBox()->isVisible());
    QVERIFY(!under_->window.swapBox()->isChecked());
    under_->window.swapBox()->click();
    int32_t swap = 0;
    QCOMPARE(client_->application.get_bExternalCenterLfeSwap(&swap), automation::S_OK);
    QVERIFY(swap != 0);
    QTest::qWait(700);
    QVERIFY(screenshots_->Save(&under_->window, "frmWizard-test-only"));
    // Past one pass it goes on.
    QTest::qWait(9500);
    QCOMPARE(under_->window.state(), WizardWindow::kTestOnly);
    QVERIFY(under_->window.testTimer()->isActive());
    QVERIFY(under_->window.close());
    QCOMPARE(under_->closes, 1);
    QVERIFY(!under_->window.sound().playing());
    QCOMPARE(client_->application.put_JacksNotConfigurable(0), automation::S_OK);
    QCOMPARE(client_->application.put_bExternalCenterLfeSwap(0), automation::S_OK);
  }

  // The sounds missing from the program folder: said once, the wizard goes on.
  void missingSoundFiles() {
    TestFolder folder({});
    StartWizard(folder.dir());
    under_->window.finishButton()->click();
    QCOMPARE(under_->window.state(), WizardWindow::kIdentifying);
    QCOMPARE(under_->popups.shown.size(), 1);
    QVERIFY(under_->popups.shown[0].startsWith("Sound file missing: "));
    QVERIFY(under_->popups.shown[0].contains("sounds/BrownLeft.wav"));
    under_->window.speakerPicture(0)->click();
    under_->window.speakerPicture(1)->click();
    QCOMPARE(under_->popups.shown.size(), 2);  // BrownRight.wav, once
    QCOMPARE(under_->window.currentJack(), kCenterJack);
    under_->window.cancelButton()->click();
    QTRY_COMPARE(under_->closes, 1);
  }

  // The volume bar follows the card's master volume and moves it.
  void volumeFollowsTheMixer() {
    StartWizard(BinFolder());
    QCOMPARE(sandbox_.SimCtl({"mixer", "set", "Master Playback Volume", "31"}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(under_->window.volumeBar()->value(), -10, 2500);
    under_->window.volumeBar()->setValue(-5);
    // 5 x 6553 of 65535 on the card's 0..31 steps.
    const std::string mixer = sandbox_.SimCtl({"mixer", "get", "Master Playback Volume"}).out;
    QVERIFY2(QString::fromStdString(mixer).contains(QRegularExpression("\\b1[56]\\b")), mixer.c_str());
    under_->window.cancelButton()->click();
    QTRY_COMPARE(under_->closes, 1);
  }

  // A second copy hands over to the first.
  void secondCopyStepsAside() {
    StartWizard(BinFolder());
    QSignalSpy activated(under_->window.instance(), &frontend::SingleInstance::activated);
    const pid_t second =
        sandbox_.Spawn({"env", "QT_QPA_PLATFORM=offscreen", integration::BusSandbox::BinDir() + "/SpkWiz"});
    // The first copy answers the second one's call from its event loop.
    QTRY_VERIFY_WITH_TIMEOUT(integration::BusSandbox::WaitForExit(second, std::chrono::milliseconds(0)), 20000);
    QCOMPARE(activated.count(), 1);
    QVERIFY(under_->window.isVisible());
    under_->window.cancelButton()->click();
    QTRY_COMPARE(under_->closes, 1);
  }

  // The wizard's message box, for the record.
  void popupLooksFinished() {
    spkwiz::PopupDialog dialog;
    dialog.Fill("I still do not hear sound", "I hear sound",
                "'No Sound' was selected. Please check the external speaker controls (volume, balance, fader, "
                "subwoofer volume) and that all plugs are fully inserted.\n\nAfter checking this, if you still do "
                "not hear sound, click 'I still do not hear sound'. Then continue clicking the 'No Sound' icon "
                "until sound is heard.",
                true, "Brivanor Speaker Wizard", true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(screenshots_->Save(&dialog, "frmDialog"));
  }

  // Last: the server killed in the middle; the wizard closes, and the restarted
  // server holds the settings as they were saved (nothing half-programmed).
  void serverVanishingMidWizard() {
    // A fresh server: what it holds is what is stored.
    RestartServer();
    const Snapshot before = Take();
    StartWizard(BinFolder());
    under_->window.finishButton()->click();
    QVERIFY(AnswerHalves(1));
    const pid_t server = sandbox_.OwnerPid();
    QVERIFY(server > 0);
    ::kill(server, SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(under_->closes >= 1, 5000);
    QVERIFY(!under_->window.sound().playing());
    QVERIFY(!under_->window.testTimer()->isActive());
    client_ = std::make_unique<ServerClient>(sandbox_.busAddress());
    const Snapshot after = Take();
    for (int jack = 0; jack < kJacks; ++jack) {
      QCOMPARE(after.jacks.at(jack)[0], before.jacks.at(jack)[0]);
      QCOMPARE(after.jacks.at(jack)[2], before.jacks.at(jack)[2]);
      QCOMPARE(after.jacks.at(jack)[3], before.jacks.at(jack)[3]);
    }
    for (size_t dac = 0; dac < 3; ++dac) QCOMPARE(after.swaps[dac], before.swaps[dac]);
    int32_t configurationMode = 0;
    QCOMPARE(client_->application.get_bConfigurationMode(&configurationMode), automation::S_FALSE);
  }

 private:
  static QString BinFolder() { return QString::fromStdString(integration::BusSandbox::BinDir()); }

  void StartWizard(const QString& folder) {
    under_ = std::make_unique<WizardUnderTest>(folder);
    QVERIFY(under_->window.Start());
    QVERIFY2(under_->popups.shown.isEmpty(), qPrintable(under_->popups.shown.join("\n")));
    QVERIFY(QTest::qWaitForWindowExposed(&under_->window));
    lastChannel_ = -1;
  }

  // The listener answers `halves` sounds in turn with what it hears.
  bool AnswerHalves(int halves) {
    for (int half = 0; half < halves; ++half) {
      const int heard = Listen();
      if (heard < 0) return false;
      under_->window.speakerPicture(heard)->click();
    }
    return true;
  }

  // What the listener hears now: the speaker wired to the channel the card
  // plays on, from the jack the wizard has made a speaker jack. -1: nothing.
  int Listen() {
    static const std::map<int, std::array<int, 2>> wiring = {
        {kFrontJack, {0, 1}}, {kCenterJack, {4, 5}}, {kPinkJack, {4, 5}}, {kRearJack, {3, 2}}};
    int channel = -1;
    const auto fresh = [&] {
      const QString report = QString::fromStdString(sandbox_.SimCtl({"card"}).out);
      if (!report.contains(QRegularExpression("playback[^:]*: [1-9]\\d* frames at \\d+ Hz, 2 channels"))) return false;
      const bool left = !report.contains("channel 0: silent");
      const bool right = !report.contains("channel 1: silent");
      if (left == right) return false;
      channel = left ? 0 : 1;
      // Each step forward moves to the other channel (the other half, or the next jack's left).
      return channel != lastChannel_;
    };
    if (!QTest::qWaitFor(fresh, 5000)) {
      qWarning("the card heard: %s", sandbox_.SimCtl({"card"}).out.c_str());
      return -1;
    }
    lastChannel_ = channel;
    QTest::qWait(200);  // the listener takes a moment
    int speakerJack = -1;
    for (int jack = 0; jack < kJacks; ++jack) {
      if (Configuration(jack) == jsSpkr) speakerJack = jack;
    }
    const auto wired = wiring.find(speakerJack);
    if (wired == wiring.end()) return -1;
    return wired->second[static_cast<size_t>(channel)];
  }

  JackSense Configuration(int jack) {
    JackSense value = jsUnknown;
    (void)client_->Jack(jack).get_Configuration(&value);
    return value;
  }
  JackSense DefaultMode(int jack) {
    JackSense value = jsUnknown;
    (void)client_->Jack(jack).get_DefaultSpeakerMode(&value);
    return value;
  }
  std::array<int32_t, 3> Swaps() {
    proxy::Codecs codecs;
    proxy::Codec codec;
    std::array<int32_t, 3> swaps{9, 9, 9};
    if (!automation::Succeeded(client_->application.get_Codecs(&codecs)) ||
        !automation::Succeeded(codecs.Item(0, &codec))) {
      return swaps;
    }
    (void)codec.get_DACASwap(&swaps[0]);
    (void)codec.get_DACBSwap(&swaps[1]);
    (void)codec.get_DACCSwap(&swaps[2]);
    return swaps;
  }

  // After a plug or an unplug the engine notices it on its next poll and may
  // configure the jack on its own: the snapshot is taken once nothing has
  // changed for a second.
  Snapshot TakeSettled() {
    QTest::qWait(1000);
    Snapshot last = Take();
    for (int quiet = 0, round = 0; quiet < 2 && round < 40; ++round) {
      QTest::qWait(500);
      Snapshot now = Take();
      quiet = now == last ? quiet + 1 : 0;
      last = std::move(now);
    }
    return last;
  }

  Snapshot Take() {
    Snapshot snapshot;
    for (int jack = 0; jack < kJacks; ++jack) {
      proxy::Jack j = client_->Jack(jack);
      JackSense mode = jsUnknown, configuration = jsUnknown;
      JackSenseBitmaps notify = jsbmAllOff, autoConfigure = jsbmAllOff;
      (void)j.get_DefaultSpeakerMode(&mode);
      (void)j.get_Configuration(&configuration);
      (void)j.get_Notify(&notify);
      (void)j.get_AutoConfigure(&autoConfigure);
      snapshot.jacks[jack] = {mode, configuration, notify, autoConfigure};
    }
    snapshot.swaps = Swaps();
    return snapshot;
  }

  void RestartServer() {
    const pid_t server = sandbox_.OwnerPid();
    QVERIFY(server > 0);
    client_.reset();
    ::kill(server, SIGTERM);
    QVERIFY(integration::BusSandbox::WaitForExit(server, std::chrono::seconds(10)));
    client_ = std::make_unique<ServerClient>(sandbox_.busAddress());
  }

  integration::BusSandbox& sandbox_;
  std::unique_ptr<ServerClient> client_;
  std::unique_ptr<frontend::Screenshots> screenshots_;
  std::unique_ptr<WizardUnderTest> under_;
  int lastChannel_ = -1;
};

}  // namespace spkwiz_test

int main(int argc, char** argv) {
  frontend_test::RunOverBus(argc, argv, {}, [&](integration::BusSandbox& sandbox) {
    // The wizard's sounds and volume go to the simulated card; the server stays silent.
    const integration::RunResult config =
        sandbox.Run({"kdrv22a-sim", "alsa-config", "--dir", sandbox.DeviceDir()});
    const std::string configPath = sandbox.dir() + "/card.conf";
    {
      QFile file(QString::fromStdString(configPath));
      if (!file.open(QIODevice::WriteOnly)) return 1;
      file.write(QByteArray::fromStdString(config.out));
    }
    qputenv("ALSA_CONFIG_PATH", QByteArray::fromStdString(configPath));
    qputenv("BRIVANOR_AUDIO_BACKEND", "alsa");
    spkwiz_test::SpkWizOverBus test(sandbox);
    return QTest::qExec(&test, argc, argv);
  });
}

#include "spkwiz_bus_test.moc"
