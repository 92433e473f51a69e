// The jack-sharing dialog on a private bus with the simulator process and a real
// VexoSrv on the shared-jack board: the set-ups retasking the jacks, the
// microphone/headphone choice, the centre/LFE swap, the jacks put back on close,
// the texts in each language. TINYQJ2_BOARD names another board to run the cases
// for a board without set-ups or alternates instead.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "frontends/TinyQJ2/jack_plug.h"
#include "frontends/TinyQJ2/tinyqj_dialog.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/single_instance.h"
#include "frontends/common/skin.h"
#include "tests/frontends/VexoSysTray/systray_fixture.h"
#include "tests/frontends/support/over_bus_main.h"

using namespace vexosrv;
using systray_test::RecordingBoxes;
using systray_test::ServerClient;
using tinyqj::TinyQJ;

namespace tinyqj_test {

namespace {
constexpr int kJacks = 5;  // rear green, blue, pink; front green (headphone), pink (microphone)
using Devices = QList<int>;  // each jack's Configuration

// The dialog under test with its own server link and boxes.
struct DialogUnderTest {
  explicit DialogUnderTest(frontend::Screenshots* screenshots, int attempts = 10)
      : dialog(tinyqj::TinyQJContext{link, boxes, screenshots,
                                     frontend::ServerLink::Retry{attempts, std::chrono::milliseconds(100)}}) {}
  ~DialogUnderTest() { link.Close(); }
  frontend::ServerLink link;
  RecordingBoxes boxes;
  TinyQJ dialog;
};

// The translation main() loads for the environment's locale.
struct Translation {
  explicit Translation(const char* locale) {
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", locale);
    const frontend::ProgramFolder folder(QString::fromStdString(integration::BusSandbox::BinDir()));
    language = tinyqj::LanguageFromEnvironment();
    if (translator.load(folder.Path(language.translationFile()))) QApplication::installTranslator(&translator);
  }
  ~Translation() { QApplication::removeTranslator(&translator); }
  tinyqj::UserLanguage language;
  QTranslator translator;
};
}  // namespace

class TinyQJ2Base : public QObject {
  Q_OBJECT

 public:
  explicit TinyQJ2Base(integration::BusSandbox& sandbox) : sandbox_(sandbox) {}

 protected:
  void Connect() {
    client_ = std::make_unique<ServerClient>(sandbox_.busAddress());
    screenshots_ = std::make_unique<frontend::Screenshots>("TinyQJ2", VEXO_SCREENSHOT_DIR);
  }
  void Open(int attempts = 10) {
    under_ = std::make_unique<DialogUnderTest>(screenshots_.get(), attempts);
    QCOMPARE(under_->dialog.Start(), TinyQJ::StartResult::kShown);
    QVERIFY(QTest::qWaitForWindowExposed(&under_->dialog));
  }
  Devices ServerDevices() {
    Devices devices;
    for (int i = 0; i < kJacks; ++i) {
      JackSense value{};
      if (client_->Jack(i).get_Configuration(&value) != automation::S_OK) return {};
      devices << value;
    }
    return devices;
  }
  int32_t SpeakerConfig() {
    int32_t value = 0;
    (void)client_->application.get_SpeakerConfig(&value);
    return value;
  }
  QStringList Displays() const {
    QStringList texts;
    for (int i = 0; i < 3; ++i) texts << under_->dialog.selectionDisplay(i)->text();
    return texts;
  }

  integration::BusSandbox& sandbox_;
  std::unique_ptr<ServerClient> client_;
  std::unique_ptr<frontend::Screenshots> screenshots_;
  std::unique_ptr<DialogUnderTest> under_;
};

class TinyQJ2OverBus : public TinyQJ2Base {
  Q_OBJECT

 public:
  using TinyQJ2Base::TinyQJ2Base;

 private Q_SLOTS:
  void initTestCase() { Connect(); }
  void init() {
    QCOMPARE(client_->application.put_AlternateDeviceSelected(jsbmAllOff), automation::S_OK);
    QCOMPARE(client_->application.put_SpeakerConfig(kSpkrCfgStereoWide), automation::S_OK);
  }
  void cleanup() { under_.reset(); }

  // What the board offers: four set-ups, both choices, the first three jacks' colours.
  void opensWithEverySetupAndBothChoices() {
    Open();
    TinyQJ& d = under_->dialog;
    QCOMPARE(d.windowTitle(), QString("Maravel Jack Sharing"));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(!d.smallForm());
    const QStringList captions{"Headphone", "Desktop Speaker", "Quadraphonic", "5.1 surround sound"};
    for (int i = 0; i < 4; ++i) {
      QVERIFY(d.setupOption(i)->isVisible());
      QCOMPARE(d.setupOption(i)->text(), captions[i]);
    }
    QVERIFY(d.micFrame()->isVisible());
    QVERIFY(d.headphoneFrame()->isVisible());
    // The stereo set-up was in use: it is chosen again and the jacks shown as it sets them.
    QVERIFY(d.setupOption(1)->isChecked());
    QCOMPARE(d.currentSetupId(), kSpkrCfgStereoWide);
    QCOMPARE(Displays(), (QStringList{"Stereo L/R Out", "Stereo L/R In", "Mic In"}));
    for (auto [i, color] : {std::pair{0, jcGreen}, std::pair{1, jcBlue}, std::pair{2, jcPink}}) {
      QVERIFY(d.jackPlug(i)->isVisible());
      QCOMPARE(d.jackPlug(i)->color(), static_cast<int>(color));
    }
    QVERIFY(under_->boxes.shown.isEmpty());
    screenshots_->Save(&d, "TinyQJ-en");
  }

  // Each set-up: choosing it changes nothing on the server, Apply retasks the
  // jacks, the rear jack keeping a shared device while the rear one is chosen.
  void eachSetupRetasksTheJacks_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("displays");
    QTest::addColumn<Devices>("devices");
    QTest::addColumn<bool>("micShared");
    QTest::addColumn<bool>("headphoneShared");
    QTest::newRow("headphones") << 0 << int(kSpkrCfgHeadphones)
                                << QStringList{"Headphone", "Stereo L/R In", "Mic In"}
                                << Devices{jsHeadphone, jsLineIn, jsMic, jsNone, jsNone} << true << true;
    QTest::newRow("stereo") << 1 << int(kSpkrCfgStereoWide) << QStringList{"Stereo L/R Out", "Stereo L/R In", "Mic In"}
                            << Devices{jsSpkr, jsLineIn, jsMic, jsHeadphone, jsNone} << true << false;
    QTest::newRow("quad") << 2 << int(kSpkrCfgQuad) << QStringList{"Stereo L/R Out", "Surround L/R Out", "Mic In"}
                          << Devices{jsSpkr, jsSurround, jsMic, jsHeadphone, jsNone} << true << false;
    QTest::newRow("5.1") << 3 << int(kSpkrCfg5Point1)
                         << QStringList{"Stereo L/R Out", "Surround L/R Out", "Center/LFE Out"}
                         << Devices{jsSpkr, jsSurround, jsCenterLFE, jsHeadphone, jsMic} << false << false;
  }
  void eachSetupRetasksTheJacks() {
    QFETCH(int, position);
    QFETCH(int, id);
    QFETCH(QStringList, displays);
    QFETCH(Devices, devices);
    QFETCH(bool, micShared);
    QFETCH(bool, headphoneShared);
    Open();
    TinyQJ& d = under_->dialog;
    const Devices before = ServerDevices();
    QTest::mouseClick(d.setupOption(position), Qt::LeftButton);
    QCOMPARE(d.selectedSetup(), position);
    QCOMPARE(Displays(), displays);
    QCOMPARE(d.micOption(0)->isEnabled(), micShared);
    QCOMPARE(d.headphoneOption(0)->isEnabled(), headphoneShared);
    if (micShared) QVERIFY(d.micOption(1)->isChecked());  // the rear one: the bit is clear
    QCOMPARE(d.swapChannels()->isEnabled(), id == kSpkrCfg5Point1);
    // Nothing is applied yet.
    QCOMPARE(SpeakerConfig(), int32_t(kSpkrCfgStereoWide));
    QCOMPARE(ServerDevices(), before);

    QTest::mouseClick(d.applyButton(), Qt::LeftButton);
    QCOMPARE(SpeakerConfig(), id);
    QCOMPARE(d.lastCommittedId(), id);
    QCOMPARE(ServerDevices(), devices);
    QVERIFY(under_->boxes.shown.isEmpty());
  }

  // Front or rear for the shared microphone and headphone, in the headphones set-up.
  void micAndHeadphoneChoice_data() {
    QTest::addColumn<bool>("frontMic");
    QTest::addColumn<bool>("frontHeadphone");
    QTest::addColumn<Devices>("devices");
    QTest::newRow("both rear") << false << false << Devices{jsHeadphone, jsLineIn, jsMic, jsNone, jsNone};
    QTest::newRow("front mic") << true << false << Devices{jsHeadphone, jsLineIn, jsNone, jsNone, jsMic};
    QTest::newRow("front headphone") << false << true << Devices{jsNone, jsLineIn, jsMic, jsHeadphone, jsNone};
    QTest::newRow("both front") << true << true << Devices{jsNone, jsLineIn, jsNone, jsHeadphone, jsMic};
  }
  void micAndHeadphoneChoice() {
    QFETCH(bool, frontMic);
    QFETCH(bool, frontHeadphone);
    QFETCH(Devices, devices);
    // Another program's bits stay.
    QCOMPARE(client_->application.put_AlternateDeviceSelected(jsbmLineIn), automation::S_OK);
    Open();
    TinyQJ& d = under_->dialog;
    QTest::mouseClick(d.setupOption(0), Qt::LeftButton);
    QTest::mouseClick(d.micOption(frontMic ? 0 : 1), Qt::LeftButton);
    QTest::mouseClick(d.headphoneOption(frontHeadphone ? 0 : 1), Qt::LeftButton);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    JackSenseBitmaps selected{};
    QCOMPARE(client_->application.get_AlternateDeviceSelected(&selected), automation::S_OK);
    QCOMPARE(int(selected), jsbmLineIn | (frontMic ? jsbmMic : 0) | (frontHeadphone ? jsbmHeadphone : 0));
    QCOMPARE(ServerDevices(), devices);
    // Opened again, the dialog shows the choice the server holds.
    Open();
    QTest::mouseClick(under_->dialog.setupOption(0), Qt::LeftButton);
    QCOMPARE(under_->dialog.micOption(0)->isChecked(), frontMic);
    QCOMPARE(under_->dialog.headphoneOption(0)->isChecked(), frontHeadphone);
  }

  void centreLfeSwapGoesToCodecZero() {
    proxy::Codecs codecs;
    proxy::Codec codec;
    QCOMPARE(client_->application.get_Codecs(&codecs), automation::S_OK);
    QCOMPARE(codecs.Item(0, &codec), automation::S_OK);
    QCOMPARE(codec.put_DACCSwap(0), automation::S_OK);
    Open();
    TinyQJ& d = under_->dialog;
    QVERIFY(!d.swapChannels()->isEnabled());
    QTest::mouseClick(d.setupOption(3), Qt::LeftButton);
    QVERIFY(d.swapChannels()->isEnabled());
    d.swapChannels()->click();
    QVERIFY(d.swapChannels()->isChecked());
    int32_t swap = -1;
    QCOMPARE(codec.get_DACCSwap(&swap), automation::S_OK);
    QCOMPARE(swap, 0);  // not before Apply
    QTest::mouseClick(d.applyButton(), Qt::LeftButton);
    QCOMPARE(codec.get_DACCSwap(&swap), automation::S_OK);
    QCOMPARE(swap, 1);
    screenshots_->Save(&d, "TinyQJ-5.1");
    d.swapChannels()->click();
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QCOMPARE(codec.get_DACCSwap(&swap), automation::S_OK);
    QCOMPARE(swap, 0);
    // Opened again on the 5.1 set-up, the box shows the codec's value.
    QCOMPARE(codec.put_DACCSwap(1), automation::S_OK);
    Open();
    QCOMPARE(under_->dialog.currentSetupId(), int32_t(kSpkrCfg5Point1));
    QVERIFY(under_->dialog.swapChannels()->isChecked());
    QVERIFY(under_->dialog.swapChannels()->isEnabled());
    QCOMPARE(codec.put_DACCSwap(0), automation::S_OK);
  }

  // The jacks stop configuring and notifying while the dialog is open and get
  // their own values back however it is closed.
  void closingPutsTheJacksBack_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("ok") << "ok";
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("window closed") << "close";
  }
  void closingPutsTheJacksBack() {
    QFETCH(QString, how);
    // Each jack its own values, so a mix-up shows.
    const std::array<std::pair<int, int>, kJacks> values{
        {{jsbmAll, jsbmAll}, {jsbmMic, jsbmAllOff}, {jsbmAllOff, jsbmHeadphone}, {jsbmAllButNone, jsbmMic}, {1, 3}}};
    for (int i = 0; i < kJacks; ++i) {
      const auto [autoConfigure, notify] = values[static_cast<size_t>(i)];
      QCOMPARE(client_->Jack(i).put_AutoConfigure(static_cast<JackSenseBitmaps>(autoConfigure)), automation::S_OK);
      QCOMPARE(client_->Jack(i).put_Notify(static_cast<JackSenseBitmaps>(notify)), automation::S_OK);
    }
    Open();
    QSignalSpy closed(&under_->dialog, &TinyQJ::closedAndRestored);
    for (int i = 0; i < kJacks; ++i) {
      JackSenseBitmaps autoConfigure{}, notify{};
      QCOMPARE(client_->Jack(i).get_AutoConfigure(&autoConfigure), automation::S_OK);
      QCOMPARE(client_->Jack(i).get_Notify(&notify), automation::S_OK);
      QCOMPARE(int(autoConfigure), 0);
      QCOMPARE(int(notify), 0);
    }
    if (how == "ok") QTest::mouseClick(under_->dialog.okButton(), Qt::LeftButton);
    if (how == "cancel") QTest::mouseClick(under_->dialog.cancelButton(), Qt::LeftButton);
    if (how == "close") QVERIFY(under_->dialog.close());
    QCOMPARE(closed.count(), 1);
    for (int i = 0; i < kJacks; ++i) {
      JackSenseBitmaps autoConfigure{}, notify{};
      QCOMPARE(client_->Jack(i).get_AutoConfigure(&autoConfigure), automation::S_OK);
      QCOMPARE(client_->Jack(i).get_Notify(&notify), automation::S_OK);
      QCOMPARE(int(autoConfigure), values[static_cast<size_t>(i)].first);
      QCOMPARE(int(notify), values[static_cast<size_t>(i)].second);
    }
    under_.reset();  // the destructor does not put them back a second time
    JackSenseBitmaps notify{};
    QCOMPARE(client_->Jack(2).get_Notify(&notify), automation::S_OK);
    QCOMPARE(int(notify), int(jsbmHeadphone));
  }

  // Where the window was and the set-up last applied are kept for the next time.
  void placeAndSetupAreRemembered() {
    Open();
    under_->dialog.move(123, 77);
    QTest::mouseClick(under_->dialog.setupOption(2), Qt::LeftButton);
    QTest::mouseClick(under_->dialog.okButton(), Qt::LeftButton);
    QCOMPARE(client_->Stored("TinyQJ", "LastXPos"), under_->dialog.x());
    QCOMPARE(client_->Stored("TinyQJ", "LastYPos"), under_->dialog.y());
    QCOMPARE(client_->Stored("TinyQJ", "LastSpeakerConfig"), int32_t(kSpkrCfgQuad));
    client_->Store("TinyQJ", "LastXPos", 140);
    client_->Store("TinyQJ", "LastYPos", 90);
    Open();
    QCOMPARE(under_->dialog.pos(), QPoint(140, 90));
    // Cancel commits nothing: the last committed id stays 0.
    QTest::mouseClick(under_->dialog.cancelButton(), Qt::LeftButton);
    QCOMPARE(client_->Stored("TinyQJ", "LastSpeakerConfig"), 0);
  }

  // The texts in the user's language; a locale the dialog has no texts for gets English.
  void textsInTheUsersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts");  // set-up frame, microphone frame, front mic, swap, Cancel, Apply
    QTest::addColumn<QString>("display");    // the first jack in the stereo set-up
    QTest::newRow("de") << "de_DE.UTF-8"
                        << QStringList{"Lautsprecher Konfiguration", "Microphone Auswahl ", "Micro vorne",
                                       "Center/LFE vertauschen", "Abbrechen", "Übernehmen"}
                        << "Stereo L/R Out";
    QTest::newRow("de_AT") << "de_AT.UTF-8"
                           << QStringList{"Lautsprecher Konfiguration", "Microphone Auswahl ", "Micro vorne",
                                          "Center/LFE vertauschen", "Abbrechen", "Übernehmen"}
                           << "Stereo L/R Out";
    QTest::newRow("fr") << "fr_FR.UTF-8"
                        << QStringList{"Configuration haut-parleurs", "Sélection micro", "Devant micro",
                                       "échange Centre/LFE", "Annuler ", "Appliquer "}
                        << "Stereo L/R Out";
    QTest::newRow("unknown") << "pt_BR.UTF-8"
                             << QStringList{"Speaker Configuration", "Mic Selection", "Front Mic", "Center/LFE swap",
                                            "Cancel", "Apply"}
                             << "Stereo L/R Out";
  }
  void textsInTheUsersLanguage() {
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    QFETCH(QString, display);
    Translation translation(locale.toUtf8().constData());
    Open();
    TinyQJ& d = under_->dialog;
    QCOMPARE((QStringList{d.setupFrame()->title(), d.micFrame()->title(), d.micOption(0)->text(),
                          d.swapChannels()->text(), d.cancelButton()->text(), d.applyButton()->text()}),
             texts);
    QCOMPARE(d.okButton()->text(), QString("Ok"));
    QCOMPARE(d.selectionDisplay(0)->text(), display);
    screenshots_->Save(&d, "TinyQJ-" + QString(QTest::currentDataTag()));
  }

  void secondCopyBringsTheFirstForward() {
    Open();
    QSignalSpy activated(under_->dialog.instance(), &frontend::SingleInstance::activated);
    const pid_t second =
        sandbox_.Spawn({"env", "QT_QPA_PLATFORM=offscreen", integration::BusSandbox::BinDir() + "/TinyQJ2"});
    // The first copy answers the second one's call from its event loop.
    QTRY_VERIFY_WITH_TIMEOUT(integration::BusSandbox::WaitForExit(second, std::chrono::milliseconds(0)), 20000);
    QCOMPARE(activated.count(), 1);
    QVERIFY(under_->dialog.isVisible());
  }

  // Without the engine the window still opens, says so and changes nothing.
  void demoModeWithoutTheEngine() {
    under_ = std::make_unique<DialogUnderTest>(screenshots_.get(), 0);
    QCOMPARE(under_->dialog.Start(), TinyQJ::StartResult::kShown);
    QCOMPARE(under_->boxes.shown, (QStringList{"Connection to VexoSrv could not be established. Running in demo mode.",
                                               "Could not initialize VexoSrv, running in demo mode."}));
    QVERIFY(!under_->dialog.connected());
    QVERIFY(under_->dialog.smallForm());
    QVERIFY(under_->dialog.Apply());
    QTest::mouseClick(under_->dialog.okButton(), Qt::LeftButton);
    QVERIFY(!under_->dialog.isVisible());
  }
};

// A board without speaker set-ups or alternates: the small form, no options, and
// Apply leaves the speaker configuration alone.
class TinyQJ2WithoutSetups : public TinyQJ2Base {
  Q_OBJECT

 public:
  using TinyQJ2Base::TinyQJ2Base;

 private Q_SLOTS:
  void initTestCase() { Connect(); }
  void smallFormWithoutOptions() {
    QCOMPARE(client_->application.put_SpeakerConfig(kSpkrCfgQuad), automation::S_OK);
    const Devices before = ServerDevices();
    Open();
    TinyQJ& d = under_->dialog;
    QVERIFY(d.smallForm());
    QVERIFY(!d.micFrame()->isVisible());
    QVERIFY(!d.headphoneFrame()->isVisible());
    for (int i = 0; i < 4; ++i) QVERIFY(!d.setupOption(i)->isVisible());
    QCOMPARE(d.selectedSetup(), -1);
    // No set-up chosen: the jacks are shown as they are.
    QCOMPARE(Displays(), (QStringList{"Stereo L/R Out", "Stereo L/R In", "Mic In"}));
    QVERIFY(!d.swapChannels()->isEnabled());
    screenshots_->Save(&d, "TinyQJ-small");
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QVERIFY(under_->boxes.shown.isEmpty());
    QCOMPARE(SpeakerConfig(), int32_t(kSpkrCfgQuad));
    QCOMPARE(ServerDevices(), before);
  }
};

}  // namespace tinyqj_test

int main(int argc, char** argv) {
  // TINYQJ2_BOARD names the board without set-ups or alternates.
  const QByteArray board = qgetenv("TINYQJ2_BOARD");
  const frontend_test::OverBusOptions options{.board = board.isEmpty() ? "shared.json" : board.toStdString()};
  frontend_test::RunOverBus(argc, argv, options, [&](integration::BusSandbox& sandbox) {
    if (board.isEmpty()) {
      tinyqj_test::TinyQJ2OverBus test(sandbox);
      return QTest::qExec(&test, argc, argv);
    }
    tinyqj_test::TinyQJ2WithoutSetups test(sandbox);
    return QTest::qExec(&test, argc, argv);
  });
}

#include "tinyqj_bus_test.moc"
