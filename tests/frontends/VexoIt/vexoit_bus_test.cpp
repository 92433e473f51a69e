// The control panel on a private bus with the simulator process and a real
// VexoSrv: the board's jacks in their groups, plugs seen by the refresh, a jack
// retasked by hand reaching the codec and outliving the server, automatic
// configuration, the defaults, the wizard's button, and how the panel closes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

#include "frontends/VexoIt/jack_choosers.h"
#include "frontends/VexoIt/jack_panel.h"
#include "frontends/VexoIt/jack_row.h"
#include "frontends/VexoIt/main_window.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/skin.h"
#include "tests/frontends/VexoSysTray/systray_fixture.h"
#include "tests/frontends/support/over_bus_main.h"

using namespace vexosrv;
using systray_test::RecordingBoxes;
using systray_test::ServerClient;
using systray_test::TestFolder;
using vexoit::JackCtrl;

namespace vexoit_test {

namespace {
// The default board: four rear jacks (no switch line of their own, read through
// the presence word) and two front ones on GPIO lines. 4 is the front green jack.
constexpr int kJacks = 6;
constexpr int kFrontGreen = 4;
constexpr int kFrontPink = 5;
// One refresh and the time the engine and the simulator take to answer it.
constexpr int kOneRefreshMs = vexoit::TabQJ::kTickMs + 400;
}  // namespace

// The panel under test with its own server link and boxes.
struct PanelUnderTest {
  // attempts 0: the engine is never reached, as on a machine without it.
  explicit PanelUnderTest(const QString& folder, frontend::Screenshots* screenshots, int attempts = 10)
      : window(vexoit::VexoItContext{link, frontend::ProgramFolder(folder), boxes, screenshots,
                                     frontend::ServerLink::Retry{attempts, std::chrono::milliseconds(100)}}) {
    QObject::connect(&window, &vexoit::Main::closed, [this] { ++closes; });
  }
  vexoit::TabQJ& panel() { return *window.panel(); }
  JackCtrl& row(int index) { return *panel().row(index); }

  frontend::ServerLink link;
  RecordingBoxes boxes;
  vexoit::Main window;
  int closes = 0;
};

class VexoItOverBus : public QObject {
  Q_OBJECT

 public:
  explicit VexoItOverBus(integration::BusSandbox& sandbox) : sandbox_(sandbox) {}

 private Q_SLOTS:
  void initTestCase() {
    client_ = std::make_unique<ServerClient>(sandbox_.busAddress());
    QCOMPARE(client_->application.put_PollingPeriod(200), automation::S_OK);
    screenshots_ = std::make_unique<frontend::Screenshots>("VexoIt", VEXO_SCREENSHOT_DIR);
  }

  void cleanup() {
    under_.reset();
    for (int jack = 0; jack < kJacks; ++jack) sandbox_.SimCtl({"unplug", std::to_string(jack)});
  }

  // The default board: two location groups, each jack in its colour, its
  // chooser showing its configuration, the buttons for a board with automatic
  // configuration and more than two jacks.
  void showsTheBoardsJacksInTheirGroups() {
    QCOMPARE(client_->application.RestoreDefaults(), automation::S_OK);
    TestFolder folder({});
    StartPanel(folder);
    QCOMPARE(under_->window.windowTitle(), QString("Brivanor Quorant Jacks"));
    QCOMPARE(static_cast<int>(under_->panel().activeJacks().size()), kJacks);
    QCOMPARE(under_->panel().groupCount(), 2);
    struct Expected {
      const char* label;  // empty: no label on the row
      const char* plug;
      JackCtrl::Background background;
    };
    const Expected expected[kJacks] = {
        {"Rear Panel", "green", JackCtrl::Background::PluggedGray}, {"", "blue", JackCtrl::Background::PluggedGray},
        {"", "pink", JackCtrl::Background::PluggedGray},           {"", "yellow", JackCtrl::Background::PluggedGray},
        {"Front Panel", "green", JackCtrl::Background::Unplugged},  {"", "pink", JackCtrl::Background::Unplugged},
    };
    for (int i = 0; i < kJacks; ++i) {
      JackCtrl& row = under_->row(i);
      QVERIFY(row.isVisible());
      QCOMPARE(row.labelEnabled(), QString(expected[i].label) != "");
      if (row.labelEnabled()) QCOMPARE(row.labelText(), QString(expected[i].label));
      QCOMPARE(row.plugKey(), QString(expected[i].plug));
      QVERIFY(row.plugShown());
      QVERIFY(row.AutoConfigIsSupported());
      QVERIFY(row.autoConfig()->box()->isChecked());
    }
    QVERIFY(!under_->row(kJacks).isVisible());
    // Front panel rows: sensed nothing yet, or empty; rear rows show a background
    // without plug state since they report none the panel may trust.
    QCOMPARE(under_->row(kFrontGreen).background(), JackCtrl::Background::Unplugged);
    // The front microphone supports 19: microphone, line in and off.
    QCOMPARE(under_->row(kFrontPink).deviceType()->list()->count(), 3);
    QCOMPARE(under_->row(kFrontPink).deviceType()->list()->currentText(), QString("Mic In"));
    QCOMPARE(under_->row(kFrontGreen).deviceType()->list()->currentText(), QString("Headphone"));
    QVERIFY(under_->panel().autoButton()->isVisible());
    QVERIFY(under_->panel().manualButton()->isVisible());
    QVERIFY(under_->panel().defaultsButton()->isVisible());
    QVERIFY(under_->panel().cornerArt()->isVisible());
    QVERIFY(!under_->panel().wizardButton()->isVisible());
    QVERIFY(under_->panel().timer()->isActive());
    QCOMPARE(under_->panel().timer()->interval(), 333);
    QVERIFY(screenshots_->Save(&under_->window, "Main"));
  }

  // A plug in a front jack shows within one refresh, and its removal too.
  void plugAppearsWithinOneRefresh() {
    // Sensing runs for a jack with automatic configuration of some device.
    QCOMPARE(client_->Jack(kFrontGreen).put_AutoConfigure(jsbmAll), automation::S_OK);
    TestFolder folder({});
    StartPanel(folder);
    JackCtrl& row = under_->row(kFrontGreen);
    QCOMPARE(row.background(), JackCtrl::Background::Unplugged);
    // Until the engine has looked at the newly automatic jack it senses nothing
    // yet ("Unknown"); the empty jack then reads as "None".
    QTRY_COMPARE_WITH_TIMEOUT(row.senseIconKey(), QString("None"), 20000);
    QCOMPARE(sandbox_.SimCtl({"plug", std::to_string(kFrontGreen), "headphone"}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(row.background(), JackCtrl::Background::Plugged, kOneRefreshMs);
    // Sensing then names the device on the sense icon of an automatic jack.
    QTRY_COMPARE_WITH_TIMEOUT(row.senseIconKey(), QString("HP"), 20000);
    QVERIFY(screenshots_->Save(&under_->window, "Main-plugged"));
    QCOMPARE(sandbox_.SimCtl({"unplug", std::to_string(kFrontGreen)}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(row.background(), JackCtrl::Background::Unplugged, kOneRefreshMs);
  }

  // Picking a device by hand: automatic configuration off, the jack configured,
  // the codec written, and the choice still there after the panel and the
  // engine have both ended and started again.
  void manualConfigurationReachesTheCodecAndSurvivesARestart() {
    QCOMPARE(client_->application.RestoreDefaults(), automation::S_OK);
    TestFolder folder({});
    StartPanel(folder);
    JackCtrl& row = under_->row(kFrontGreen);
    QVERIFY(row.autoConfig()->box()->isChecked());
    const std::string before = sandbox_.SimCtl({"dump", "regs"}).out;
    QComboBox* list = row.deviceType()->list();
    const int index = list->findText("Stereo L/R Out");
    QVERIFY(index > 0);
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
    QVERIFY(!row.autoConfig()->box()->isChecked());
    proxy::Jack jack = client_->Jack(kFrontGreen);
    JackSenseBitmaps automatic{};
    JackSense configuration{};
    QCOMPARE(jack.get_AutoConfigure(&automatic), automation::S_OK);
    QCOMPARE(static_cast<int>(automatic), 0);
    QCOMPARE(jack.get_Configuration(&configuration), automation::S_OK);
    QCOMPARE(configuration, jsSpkr);
    QVERIFY(sandbox_.SimCtl({"log", "200"}).out.find("write c0") != std::string::npos);
    QVERIFY(sandbox_.SimCtl({"dump", "regs"}).out != before);

    // Closing saves the user's settings; then the engine goes away and comes back.
    under_->window.close();
    QCOMPARE(under_->closes, 1);
    under_.reset();
    RestartServer();
    StartPanel(folder);
    QCOMPARE(under_->row(kFrontGreen).deviceType()->list()->currentText(), QString("Stereo L/R Out"));
    QVERIFY(!under_->row(kFrontGreen).autoConfig()->box()->isChecked());
    QCOMPARE(client_->Jack(kFrontGreen).get_Configuration(&configuration), automation::S_OK);
    QCOMPARE(configuration, jsSpkr);
  }

  // "Manual" and "Auto" for every row, the check box by hand, and "Restore
  // Defaults" shown by the next refresh.
  void autoManualAndRestoreDefaults() {
    // The rear green jack holds speakers: sensed once automatic configuration asks.
    proxy::Jack rearGreen = client_->Jack(0);
    QCOMPARE(sandbox_.SimCtl({"plug", "0", "speakers"}).exitCode, 0);
    QCOMPARE(rearGreen.put_AutoConfigure(jsbmAll), automation::S_OK);
    QTRY_VERIFY_WITH_TIMEOUT(Sensed(rearGreen) == jsSpkr, 20000);
    TestFolder folder({});
    StartPanel(folder);
    QCOMPARE(under_->row(0).senseIconKey(), QString("Spkr"));
    under_->panel().manualButton()->click();
    for (int i = 0; i < kJacks; ++i) {
      JackSenseBitmaps automatic{};
      QCOMPARE(client_->Jack(i).get_AutoConfigure(&automatic), automation::S_OK);
      QCOMPARE(static_cast<int>(automatic), 0);
      QVERIFY(!under_->row(i).autoConfig()->box()->isChecked());
      QTRY_COMPARE_WITH_TIMEOUT(under_->row(i).senseIconKey(), QString("None"), kOneRefreshMs);
    }
    // Speakers in a jack whose speaker mode is surround: it becomes a surround jack.
    QCOMPARE(rearGreen.put_DefaultSpeakerMode(jsSurround), automation::S_OK);
    under_->row(0).autoConfig()->box()->click();
    JackSenseBitmaps automatic{};
    JackSense configuration{};
    QCOMPARE(rearGreen.get_AutoConfigure(&automatic), automation::S_OK);
    QCOMPARE(static_cast<int>(automatic), 399);
    QCOMPARE(rearGreen.get_Configuration(&configuration), automation::S_OK);
    QCOMPARE(configuration, jsSurround);
    QTRY_COMPARE_WITH_TIMEOUT(under_->row(0).deviceType()->list()->currentText(), QString("Surround L/R Out"),
                              kOneRefreshMs);
    under_->panel().autoButton()->click();
    for (int i = 0; i < kJacks; ++i) QVERIFY(under_->row(i).autoConfig()->box()->isChecked());

    under_->panel().manualButton()->click();
    under_->panel().defaultsButton()->click();
    for (int i = 0; i < kJacks; ++i) {
      QTRY_VERIFY_WITH_TIMEOUT(under_->row(i).autoConfig()->box()->isChecked(), kOneRefreshMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(under_->row(0).deviceType()->list()->currentText(), QString("Stereo L/R Out"),
                              kOneRefreshMs);
  }

  // "Speaker Wizard" is there only with the wizard beside the program, and starts it.
  void speakerWizardButtonStartsTheWizard() {
    TestFolder folder({.pictures = true, .passthroughService = {}, .siblings = true});
    StartPanel(folder);
    QVERIFY(under_->panel().wizardButton()->isVisible());
    under_->panel().wizardButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(folder.Calls(), QStringList{"SpkWiz"}, 5000);
    QVERIFY(screenshots_->Save(&under_->window, "Main-wizard"));
  }

  // Every jack hidden: an empty panel without the buttons that need jacks;
  // one shown jack: no "Restore Defaults" and no corner picture.
  void hiddenJacksLeaveTheirRowsOut() {
    for (int i = 0; i < kJacks; ++i) QCOMPARE(client_->Jack(i).put_bHidden(1), automation::S_OK);
    TestFolder folder({});
    StartPanel(folder);
    QVERIFY(under_->panel().activeJacks().empty());
    QVERIFY(!under_->panel().autoButton()->isVisible());
    QVERIFY(!under_->panel().defaultsButton()->isVisible());
    QVERIFY(!under_->panel().cornerArt()->isVisible());
    QVERIFY(screenshots_->Save(&under_->window, "Main-no-jacks"));
    under_.reset();

    QCOMPARE(client_->Jack(kFrontGreen).put_bHidden(0), automation::S_OK);
    StartPanel(folder);
    QCOMPARE(static_cast<int>(under_->panel().activeJacks().size()), 1);
    QVERIFY(under_->row(0).labelEnabled());
    QCOMPARE(under_->row(0).labelText(), QString("Front Panel"));
    QVERIFY(under_->panel().autoButton()->isVisible());
    QVERIFY(!under_->panel().defaultsButton()->isVisible());
    QVERIFY(!under_->panel().cornerArt()->isVisible());
    under_.reset();
    for (int i = 0; i < kJacks; ++i) QCOMPARE(client_->Jack(i).put_bHidden(0), automation::S_OK);
  }

  // A second copy (the real program) asks the first to come forward and ends.
  void secondCopyBringsTheFirstForward() {
    TestFolder folder({});
    StartPanel(folder);
    under_->window.showMinimized();
    const pid_t second =
        sandbox_.Spawn({"env", "QT_QPA_PLATFORM=offscreen", integration::BusSandbox::BinDir() + "/VexoIt"});
    QVERIFY(second > 0);
    QTRY_VERIFY_WITH_TIMEOUT(integration::BusSandbox::WaitForExit(second, std::chrono::milliseconds(1)), 10000);
    QVERIFY(!(under_->window.windowState() & Qt::WindowMinimized));
    QVERIFY(under_->window.isVisible());
    QCOMPARE(under_->closes, 0);
  }

  // The driver terminated, or another program in configuration mode: the panel closes.
  void closesWhenTheDriverOrAnotherProgramSaysSo() {
    TestFolder folder({});
    StartPanel(folder);
    QCOMPARE(client_->Events().SendTerminated(kVexoSrvTerminating), automation::S_OK);
    QTest::qWait(300);
    QCOMPARE(under_->closes, 0);
    QCOMPARE(client_->Events().SendTerminated(kDriverTerminated), automation::S_OK);
    QTRY_COMPARE(under_->closes, 1);
    under_.reset();

    StartPanel(folder);
    QCOMPARE(client_->application.put_bConfigurationMode(-1), automation::S_OK);
    QTRY_COMPARE_WITH_TIMEOUT(under_->closes, 1, kOneRefreshMs);
    QCOMPARE(client_->application.put_bConfigurationMode(0), automation::S_OK);
  }

  // Without the engine: the warning, then the panel's empty frame with nothing
  // refreshed and nothing written.
  void demoModeWithoutTheEngine() {
    TestFolder folder({});
    under_ = std::make_unique<PanelUnderTest>(folder.dir(), screenshots_.get(), 0);
    QVERIFY(under_->window.Start());
    QCOMPARE(under_->boxes.shown, QStringList{"VexoSrv is not installed.     Running in demo mode."});
    QVERIFY(under_->window.demoMode());
    QVERIFY(under_->panel().activeJacks().empty());
    QVERIFY(!under_->panel().timer()->isActive());
    under_->window.close();
  }

  // The notes for a missing or wrong engine, kept for their screenshots.
  void notesForAMissingOrWrongEngine() {
    for (auto kind : {vexoit::VexoSrvNoteForm::Kind::Missing, vexoit::VexoSrvNoteForm::Kind::WrongVersion}) {
      vexoit::VexoSrvNoteForm note(kind);
      note.show();
      QTest::qWait(20);
      QVERIFY(screenshots_->Save(&note));
      note.findChild<QPushButton*>("cmdCancel")->click();
      QVERIFY(!note.isVisible());
    }
  }

  // Last: the engine killed under the panel; the panel closes instead of hanging.
  void serverVanishingClosesThePanel() {
    TestFolder folder({});
    StartPanel(folder);
    const pid_t server = sandbox_.OwnerPid();
    QVERIFY(server > 0);
    ::kill(server, SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(under_->closes >= 1, 5000);
    QVERIFY(!under_->panel().timer()->isActive());
  }

 private:
  void StartPanel(const TestFolder& folder) {
    under_ = std::make_unique<PanelUnderTest>(folder.dir(), screenshots_.get());
    QVERIFY(under_->window.Start());
    QVERIFY2(under_->boxes.shown.isEmpty(), qPrintable(under_->boxes.shown.join("\n")));
    QVERIFY(!under_->window.demoMode());
    QVERIFY(QTest::qWaitForWindowExposed(&under_->window));
  }

  void RestartServer() {
    const pid_t server = sandbox_.OwnerPid();
    QVERIFY(server > 0);
    client_.reset();
    ::kill(server, SIGTERM);
    QVERIFY(integration::BusSandbox::WaitForExit(server, std::chrono::seconds(10)));
    client_ = std::make_unique<ServerClient>(sandbox_.busAddress());
    QCOMPARE(client_->application.put_PollingPeriod(200), automation::S_OK);
  }

  static JackSense Sensed(proxy::Jack& jack) {
    JackSense sensed = jsUnknown;
    (void)jack.get_SensedDevice(&sensed);
    return sensed;
  }

  integration::BusSandbox& sandbox_;
  std::unique_ptr<ServerClient> client_;
  std::unique_ptr<frontend::Screenshots> screenshots_;
  std::unique_ptr<PanelUnderTest> under_;
};

}  // namespace vexoit_test

int main(int argc, char** argv) {
  frontend_test::RunOverBus(argc, argv, {}, [&](integration::BusSandbox& sandbox) {
    vexoit_test::VexoItOverBus test(sandbox);
    return QTest::qExec(&test, argc, argv);
  });
}

#include "vexoit_bus_test.moc"
