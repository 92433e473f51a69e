// The tray notifier on a private bus with the simulator process and a real VexoSrv:
// what a user sees when devices go in and out of the jacks, the alerts, the
// settings it keeps, passthrough with a stand-in service, and how it ends.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

#include "frontends/VexoSysTray/help_dialogs.h"
#include "frontends/VexoSysTray/jack_event_dialog.h"
#include "frontends/VexoSysTray/small_forms.h"
#include "frontends/common/program_folder.h"
#include "frontends/common/skin.h"
#include "tests/frontends/VexoSysTray/systray_fixture.h"
#include "tests/frontends/support/over_bus_main.h"

using namespace vexosrv;
using systray::JackEventDialog;
using systray::SysTray;

namespace systray_test {

namespace {
// The default board: simulator jack N is Jacks/N. 4 is the front green jack.
constexpr int kFrontGreen = 4;
constexpr int kPollingMs = 200;
constexpr int kSenseMs = 20000;
constexpr int kModeAll = SysTray::kOfferWizard | SysTray::kUpdateIcon | SysTray::kShowDialog;

// Finds a shown top-level window by its object name.
template <class W>
W* FindWindow(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) return qobject_cast<W*>(widget);
  }
  return nullptr;
}

// Answers a modal form of `name` with `act` once it is on screen.
template <class W, class F>
void WhenShown(const char* name, F act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
    if (W* window = FindWindow<W>(name)) {
      timer->stop();
      timer->deleteLater();
      act(window);
    }
  });
  timer->start();
}
}  // namespace

class SysTrayOverBus : public QObject {
  Q_OBJECT

 public:
  explicit SysTrayOverBus(integration::BusSandbox& sandbox) : sandbox_(sandbox) {}

 private Q_SLOTS:
  void initTestCase() {
    client_ = std::make_unique<ServerClient>(sandbox_.busAddress());
    QCOMPARE(client_->application.put_PollingPeriod(kPollingMs), automation::S_OK);
    screenshots_ = std::make_unique<frontend::Screenshots>("VexoSysTray", VEXO_SCREENSHOT_DIR);
  }

  void init() {
    QCOMPARE(client_->application.put_JackSenseMode(kModeAll), automation::S_OK);
    // The rear jacks have no plug switch and would always count: only the front
    // ones report, unless a case says otherwise.
    for (int jack = 0; jack < 6; ++jack) {
      QCOMPARE(client_->Jack(jack).put_Notify(jack < kFrontGreen ? jsbmAllOff : jsbmAll), automation::S_OK);
    }
    client_->Store("JackSense2", "DoNotDisplayNotifications", 0);
    client_->Store("JackSense2", "DoNotTimeoutNotifications", 0);
  }

  void cleanup() {
    under_.reset();
    for (int jack = 0; jack < 6; ++jack) sandbox_.SimCtl({"unplug", std::to_string(jack)});
  }

  // The main path: the dialog in the corner with our picture, the icon and tool
  // tip following the mix, a burst of events changing nothing, unplugging closing it.
  void headphonePlugOpensTheDialogAndUnplugClosesIt() {
    proxy::Jack jack = client_->Jack(kFrontGreen);
    QCOMPARE(jack.put_Configuration(jsSpkr), automation::S_OK);
    QCOMPARE(jack.put_AutoConfigure(jsbmAll), automation::S_OK);
    QCOMPARE(jack.put_Notify(jsbmAll), automation::S_OK);
    TestFolder folder({});
    StartTray(folder);
    QCOMPARE(under_->tray->toolTip(), QString("Brivanor Control Menu\u2122"));
    // Without the countdown only unplugging can close the dialog.
    under_->tray->SetDoNotTimeout(true);

    QCOMPARE(sandbox_.SimCtl({"plug", std::to_string(kFrontGreen), "headphone"}).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(under_->tray->jackEventDialog() != nullptr, kSenseMs);
    JackEventDialog* dialog = under_->tray->jackEventDialog();
    QTRY_VERIFY(dialog->isVisible());
    // The jack is seen plugged (as speakers) before sensing retasks it: the one
    // dialog is refreshed to the headphones.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->prompt(), QString("Jack has been configured for Headphones."), kSenseMs);
    QCOMPARE(under_->tray->jackEventDialog(), dialog);
    QVERIFY(dialog->hasPicture());
    QCOMPARE(dialog->windowTitle(), QString("Brivanor Quorant Jack Event"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(dialog->frameGeometry().right(), area.right() - 16);
    QCOMPARE(dialog->frameGeometry().bottom(), area.bottom() - 16);
    QCOMPARE(dialog->timeoutBox()->text(), QString("Remove this dialog after 5 seconds."));
    QCOMPARE(under_->tray->toolTip(), QString("Jack has been configured for Headphones."));
    QCOMPARE(under_->tray->iconFile(), QString("HP.ico"));
    QVERIFY(under_->tray->trayIcon() != nullptr);
    QCOMPARE(under_->tray->trayIcon()->toolTip(), QString("Jack has been configured for Headphones."));

    // A storm of events about nothing new: one dialog, still the headphones.
    proxy::VexoSrvCP events = client_->Events();
    for (int i = 0; i < 1000; ++i) QCOMPARE(events.SendJackChange(0, kFrontGreen, jsHeadphone), automation::S_OK);
    QTest::qWait(300);
    QCOMPARE(under_->tray->jackEventDialog(), dialog);
    QCOMPARE(dialog->prompt(), QString("Jack has been configured for Headphones."));
    QCOMPARE(under_->tray->counts().headphones, 1);

    QCOMPARE(sandbox_.SimCtl({"unplug", std::to_string(kFrontGreen)}).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(under_->tray->jackEventDialog() == nullptr, kSenseMs);
    QTRY_COMPARE(under_->tray->toolTip(), QString("Jacks are all Empty."));
    QCOMPARE(under_->tray->iconFile(), QString("Logo.ico"));
    QVERIFY(under_->boxes.shown.isEmpty());
  }

  // A device the jack cannot be configured for: the "does not support" row.
  void deviceTheJackCannotServeGivesTheBadRow() {
    proxy::Jack jack = client_->Jack(kFrontGreen);
    QCOMPARE(jack.put_Configuration(jsNone), automation::S_OK);
    QCOMPARE(jack.put_AutoConfigure(jsbmMic), automation::S_OK);
    QCOMPARE(jack.put_Notify(jsbmAll), automation::S_OK);
    TestFolder folder({});
    StartTray(folder);
    QCOMPARE(sandbox_.SimCtl({"plug", std::to_string(kFrontGreen), "headphone"}).exitCode, 0);
    // The engine tells its clients what it sensed even where it may not configure for it.
    JackSense sensed = jsUnknown;
    QTRY_VERIFY_WITH_TIMEOUT(jack.get_SensedDevice(&sensed) == automation::S_OK && sensed == jsHeadphone, kSenseMs);
    if (!under_->tray->jackEventDialog()) {
      QCOMPARE(client_->Events().SendJackChange(0, kFrontGreen, jsHeadphone), automation::S_OK);
    }
    QTRY_VERIFY_WITH_TIMEOUT(under_->tray->jackEventDialog() != nullptr, kSenseMs);
    QCOMPARE(under_->tray->jackEventDialog()->prompt(), QString("Jack does not support Headphones."));
    QVERIFY(under_->tray->jackEventDialog()->hasPicture());
    QCOMPARE(under_->tray->toolTip(), QString("Jack does not support Headphones."));
    QCOMPARE(under_->tray->iconFile(), QString("badHP.ico"));
    QCOMPARE(jack.put_AutoConfigure(jsbmAll), automation::S_OK);
  }

  // The two flags are written by the dialog's boxes and the menu, and read back at start.
  void notificationFlagsArePersistedAndReadBack() {
    TestFolder folder({});
    StartTray(folder);
    QVERIFY(!under_->tray->doNotDisplay());
    QVERIFY(!under_->tray->menuItem(2)->isChecked());
    under_->tray->menuItem(2)->trigger();
    QVERIFY(under_->tray->doNotDisplay());
    QVERIFY(under_->tray->menuItem(2)->isChecked());
    QCOMPARE(client_->Stored("JackSense2", "DoNotDisplayNotifications"), 1);
    under_->tray->SetDoNotTimeout(true);
    QCOMPARE(client_->Stored("JackSense2", "DoNotTimeoutNotifications"), 1);

    under_.reset();
    StartTray(folder);
    QVERIFY(under_->tray->doNotDisplay());
    QVERIFY(under_->tray->doNotTimeout());
    QVERIFY(under_->tray->menuItem(2)->isChecked());

    // A value below 1 means "display", and is written back as 0.
    client_->Store("JackSense2", "DoNotDisplayNotifications", -5);
    under_.reset();
    StartTray(folder);
    QVERIFY(!under_->tray->doNotDisplay());
    QCOMPARE(client_->Stored("JackSense2", "DoNotDisplayNotifications"), 0);
  }

  // The dialog's own boxes: the countdown's text and the flags they change.
  void dialogBoxesChangeTheFlags() {
    JackEventDialog dialog(false, false);
    QCOMPARE(dialog.timeoutBox()->text(), QString("This dialog will be removed in 5 seconds."));
    QVERIFY(dialog.timeoutBox()->isChecked());
    QSignalSpy timeouts(&dialog, &JackEventDialog::doNotTimeoutChanged);
    QSignalSpy displays(&dialog, &JackEventDialog::doNotDisplayChanged);
    dialog.Tick();
    QCOMPARE(dialog.timeoutBox()->text(), QString("This dialog will be removed in 4 seconds."));
    dialog.timeoutBox()->click();
    QCOMPARE(timeouts.takeFirst().at(0).toBool(), true);
    QCOMPARE(dialog.timeoutBox()->text(), QString("Remove this dialog after 5 seconds."));
    dialog.Tick();  // no countdown while it is off
    dialog.timeoutBox()->click();
    QCOMPARE(timeouts.takeFirst().at(0).toBool(), false);
    QCOMPARE(dialog.countdown(), 5);
    dialog.dontShowBox()->click();
    QCOMPARE(displays.takeFirst().at(0).toBool(), true);
    // Five ticks after the last refresh it closes.
    dialog.show();
    for (int i = 0; i < 4; ++i) dialog.Tick();
    QVERIFY(dialog.isVisible());
    dialog.ShowRow({systray::kKindMic, "Jack has been configured for Microphone.", "Mic.jpg"}, "/nonexistent/Mic.jpg");
    QVERIFY(!dialog.hasPicture());  // a missing picture leaves the box empty
    for (int i = 0; i < 4; ++i) dialog.Tick();
    QVERIFY(dialog.isVisible());
    dialog.Tick();
    QVERIFY(!dialog.isVisible());
  }

  // Three front jacks in use: the wizard's offer; accepted, 5.1 mode until the
  // front jacks are empty, when the jacks told to hold their configuration sense
  // for themselves again. The third is the rear green jack moved to the front
  // panel and without a plug switch, so that it counts as in use.
  void fiveOneSpeakersOfferTheWizard() {
    constexpr int kRearGreen = 0;
    constexpr int kFrontPink = 5;
    proxy::Jack rear = client_->Jack(kRearGreen);
    AC97JackLocationCode rearLocation{};
    QCOMPARE(rear.get_Location(&rearLocation), automation::S_OK);
    GpioNames rearSwitch{};
    QCOMPARE(rear.get_JackSwitchGpioIndex(&rearSwitch), automation::S_OK);
    QCOMPARE(rear.put_JackSwitchGpioIndex(static_cast<GpioNames>(-1)), automation::S_OK);
    QCOMPARE(rear.put_Notify(jsbmAll), automation::S_OK);
    QCOMPARE(rear.put_AutoConfigure(jsbmSpkr), automation::S_OK);
    QCOMPARE(rear.put_Configuration(jsSpkr), automation::S_OK);
    const struct {
      int index;
      JackSense configuration;
    } front[] = {{kFrontGreen, jsSpkr}, {kFrontPink, jsMic}};
    for (const auto& f : front) {
      proxy::Jack jack = client_->Jack(f.index);
      QCOMPARE(jack.put_AutoConfigure(jsbmAllOff), automation::S_OK);  // no sensing retasks them
      QCOMPARE(jack.put_Notify(jsbmAll), automation::S_OK);
      QCOMPARE(jack.put_Configuration(f.configuration), automation::S_OK);
    }
    TestFolder folder({});
    StartTray(folder);
    QCOMPARE(under_->tray->counts().frontJacks, 0);
    auto plug = [&](int index) {
      QCOMPARE(sandbox_.SimCtl({"plug", std::to_string(index), "speakers"}).exitCode, 0);
      int32_t state = 0;
      QTRY_VERIFY_WITH_TIMEOUT(client_->Jack(index).QuerySwitch(&state) == automation::S_OK && state == 1, kSenseMs);
    };
    for (const auto& f : front) plug(f.index);
    bool asked = false;
    WhenShown<systray::WizardQuestion>("frmAskLaunchSpkWiz", [&](systray::WizardQuestion* question) {
      asked = true;
      screenshots_->Save(question);
      question->Choose(systray::WizardQuestion::kRunWizard);
    });
    QCOMPARE(rear.put_Location(jlFrontPanel), automation::S_OK);
    QCOMPARE(client_->Events().SendJackChange(0, kRearGreen, jsSpkr), automation::S_OK);
    QTRY_VERIFY2_WITH_TIMEOUT(asked, qPrintable(QString("front jacks %1, speakers %2, mics %3")
                                                     .arg(under_->tray->counts().frontJacks)
                                                     .arg(under_->tray->counts().speakers)
                                                     .arg(under_->tray->counts().mics)),
                              kSenseMs);
    QTRY_VERIFY(under_->tray->fiveOneMode());
    QTRY_COMPARE(under_->tray->toolTip(), QString("5.1 Speaker Mode."));
    QCOMPARE(under_->tray->iconFile(), QString("VexoSysTray51.ico"));
    // The wizard is not in this folder.
    QTRY_VERIFY(under_->boxes.shown.contains(
        "Brivanor Speaker Wizard is not in same directory Brivanor Control Menu launched from.  Can't launch "
        "Brivanor Speaker Wizard."));
    JackSenseBitmaps held{};
    QCOMPARE(rear.get_AutoConfigure(&held), automation::S_OK);
    QCOMPARE(held, jsbmOverride);
    QCOMPARE(client_->Jack(kFrontGreen).get_AutoConfigure(&held), automation::S_OK);
    QCOMPARE(held, jsbmAllOff);  // it was off, so it stays off

    for (const auto& f : front) {
      QCOMPARE(sandbox_.SimCtl({"unplug", std::to_string(f.index)}).exitCode, 0);
      int32_t state = 1;
      QTRY_VERIFY_WITH_TIMEOUT(client_->Jack(f.index).QuerySwitch(&state) == automation::S_OK && state == 0, kSenseMs);
    }
    QCOMPARE(client_->Events().SendJackChange(0, kFrontPink, jsNone), automation::S_OK);
    QTest::qWait(300);
    QVERIFY(under_->tray->fiveOneMode());  // the rear jack still stands at the front
    QCOMPARE(rear.put_Location(rearLocation), automation::S_OK);
    QCOMPARE(client_->Events().SendJackChange(0, kRearGreen, jsSpkr), automation::S_OK);
    QTRY_VERIFY(!under_->tray->fiveOneMode());
    QCOMPARE(rear.put_JackSwitchGpioIndex(rearSwitch), automation::S_OK);
    JackSenseBitmaps supported{};
    QCOMPARE(rear.get_AutoConfigureSupported(&supported), automation::S_OK);
    QCOMPARE(rear.get_AutoConfigure(&held), automation::S_OK);
    QCOMPARE(held, supported);
    QCOMPARE(under_->tray->toolTip(), QString("Jack has been configured for Speakers."));
    for (const auto& f : front) QCOMPARE(client_->Jack(f.index).put_AutoConfigure(jsbmAll), automation::S_OK);
  }

  // Alerts: one window per type, its text plain whatever it holds, removed by the
  // matching remove; ignored with notifications off or an unknown type.
  void alertsOpenOneWindowPerType() {
    TestFolder folder({});
    StartTray(folder);
    proxy::VexoSrvCP events = client_->Events();
    QCOMPARE(events.SendSignalAlert(kMicNotSupportedAlert, 0, kNotifyDisplay, "<b>Microphone</b> not supported"),
             automation::S_OK);
    QCOMPARE(events.SendSignalAlert(kHPNotSupportedAlert, 0, kNotifyDisplay, "Headphones not supported"),
             automation::S_OK);
    QCOMPARE(events.SendSignalAlert(kMicNotSupportedAlert, 0, kNotifyDisplay, "second"), automation::S_OK);
    QTRY_VERIFY(under_->tray->notificationWindow(kHPNotSupportedAlert) != nullptr);
    QTRY_VERIFY(under_->tray->notificationWindow(kMicNotSupportedAlert) != nullptr);
    QCOMPARE(under_->tray->notificationWindow(kMicNotSupportedAlert)->text(),
             QString("<b>Microphone</b> not supported"));
    QVERIFY(under_->tray->notificationWindow(kTestAlert) == nullptr);

    // Texts the server would never pass on still show as they are.
    const QString huge = QString("<i>x</i>").repeated(100000 / 8);
    Q_EMIT under_->link.signalAlert(kTestAlert, 0, kNotifyDisplay, huge);
    Q_EMIT under_->link.signalAlert(7, 0, kNotifyDisplay, "unknown type");
    QCOMPARE(under_->tray->notificationWindow(kTestAlert)->text(), huge);

    // Two displays need two removes.
    QCOMPARE(events.SendSignalAlert(kMicNotSupportedAlert, 0, kNotifyRemove, ""), automation::S_OK);
    QTest::qWait(200);
    QVERIFY(under_->tray->notificationWindow(kMicNotSupportedAlert) != nullptr);
    QCOMPARE(events.SendSignalAlert(kMicNotSupportedAlert, 0, kNotifyRemove, ""), automation::S_OK);
    QTRY_VERIFY(under_->tray->notificationWindow(kMicNotSupportedAlert) == nullptr);

    under_->tray->SetDoNotDisplay(true);
    QCOMPARE(events.SendSignalAlert(kMicBiasChargeAlert, 0, kNotifyDisplay, "ignored"), automation::S_OK);
    QTest::qWait(200);
    QVERIFY(under_->tray->notificationWindow(kMicBiasChargeAlert) == nullptr);
  }

  // Passthrough with a stand-in service: nothing without it; the stored choice
  // sent at start (0 written when missing), stopped at the end; the -passthru dialog.
  void passthroughFollowsTheStoredChoice() {
    {
      TestFolder folder({});
      StartTray(folder);
      bool found = true;
      client_->Stored("PassThru", "bOnOff", &found);
      QVERIFY(!found);
      under_.reset();
    }
    TestFolder folder({.passthroughService = "brvservice"});
    StartTray(folder);
    bool found = false;
    QCOMPARE(client_->Stored("PassThru", "bOnOff", &found), 0);
    QVERIFY(found);
    QTRY_COMPARE(folder.Calls(), QStringList{"-stoppassthru"});
    under_.reset();  // closing stops it again
    QTRY_COMPARE(folder.Calls(), (QStringList{"-stoppassthru", "-stoppassthru"}));

    for (int32_t on : {1, -1}) {
      TestFolder started({.passthroughService = "brvservice"});
      client_->Store("PassThru", "bOnOff", on);
      StartTray(started);
      QTRY_COMPARE(started.Calls().value(0), QString("-startpassthru"));
      under_.reset();
    }

    // -passthru: the dialog alone; its box stores the choice and sends it.
    client_->Store("PassThru", "bOnOff", 0);
    TestFolder dialogFolder({.passthroughService = "brvservice"});
    under_ = std::make_unique<TrayUnderTest>(dialogFolder.dir(), screenshots_.get());
    bool shown = false;
    WhenShown<systray::PassThruDialog>("frmPassThru", [&](systray::PassThruDialog* dialog) {
      shown = true;
      QVERIFY(!dialog->box()->isChecked());
      dialog->box()->click();
      screenshots_->Save(dialog);
      dialog->accept();
    });
    QVERIFY(!under_->tray->Start({"-PassThru"}));
    QVERIFY(shown);
    QCOMPARE(client_->Stored("PassThru", "bOnOff"), 1);
    QTRY_COMPARE(dialogFolder.Calls(), QStringList{"-startpassthru"});
    under_.reset();  // the dialog's run does not stop passthrough as it ends
    QTest::qWait(300);
    QCOMPARE(dialogFolder.Calls(), QStringList{"-startpassthru"});
  }

  // The menu: items of missing programs hidden, Exit hidden by flag 4, Exit asks first.
  void menuFollowsTheFolderAndTheMode() {
    TestFolder folder({});
    StartTray(folder);
    QVERIFY(!under_->tray->menuItem(0)->isVisible());
    QVERIFY(!under_->tray->menuItem(1)->isVisible());
    QVERIFY(under_->tray->menuItem(6)->isVisible());
    under_->boxes.answerYes = false;
    under_->tray->menuItem(6)->trigger();
    QCOMPARE(under_->boxes.asked,
             QStringList{"Are you sure you would like Brivanor Quorant Jacks to stop monitoring your audio jacks?"});
    QCOMPARE(under_->closeRequests, 0);
    under_->boxes.answerYes = true;
    under_->tray->menuItem(6)->trigger();
    QCOMPARE(under_->closeRequests, 1);
    under_.reset();

    QCOMPARE(client_->application.put_JackSenseMode(kModeAll | SysTray::kHideExit), automation::S_OK);
    StartTray(folder);
    QVERIFY(!under_->tray->menuItem(6)->isVisible());
    under_.reset();

    // With the siblings beside it, their items show and start them.
    QCOMPARE(client_->application.put_JackSenseMode(kModeAll), automation::S_OK);
    TestFolder withSiblings({.passthroughService = {}, .siblings = true});
    StartTray(withSiblings);
    QVERIFY(under_->tray->menuItem(0)->isVisible());
    QVERIFY(under_->tray->menuItem(1)->isVisible());
    under_->tray->menu()->popup(QPoint(600, 400));
    QTRY_VERIFY(under_->tray->menu()->isVisible());
    screenshots_->Save(under_->tray->menu(), "mPopupSys");
    under_->tray->menu()->hide();
    under_->tray->menuItem(0)->trigger();
    QTRY_COMPARE(withSiblings.Calls(), QStringList{"VexoIt"});
    under_->tray->menuItem(1)->trigger();
    QTRY_COMPARE(withSiblings.Calls(), (QStringList{"VexoIt", "SpkWiz"}));
    QVERIFY(under_->boxes.shown.isEmpty());
  }

  // One copy per session: a second one started while this one runs ends at once.
  void secondInstanceEndsAtOnce() {
    TestFolder folder({});
    StartTray(folder);
    const auto run = sandbox_.Run({"env", "QT_QPA_PLATFORM=offscreen", integration::BusSandbox::BinDir() + "/VexoSysTray"},
                                  std::chrono::seconds(10));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(under_->closeRequests, 0);
  }

  // The driver's end closes the program; other reasons do not.
  void driverTerminatedClosesTheProgram() {
    TestFolder folder({});
    StartTray(folder);
    QCOMPARE(client_->Events().SendTerminated(kVexoSrvTerminating), automation::S_OK);
    QTest::qWait(200);
    QCOMPARE(under_->closeRequests, 0);
    QCOMPARE(client_->Events().SendTerminated(kDriverTerminated), automation::S_OK);
    QTRY_COMPARE(under_->closeRequests, 1);
  }

  // Every form the program has, with the skin, saved for review.
  void everyFormIsSavedForReview() {
    const QString folder = QString::fromStdString(integration::BusSandbox::BinDir());
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.push_back(std::make_unique<systray::AboutDialog>(folder + "/Logo.ico"));
    forms.push_back(std::unique_ptr<QWidget>(systray::MakeJackEventHelp()));
    forms.push_back(std::unique_ptr<QWidget>(systray::MakeAboutPass()));
    forms.push_back(std::make_unique<systray::WizardQuestion>());
    forms.push_back(std::make_unique<systray::PassThruDialog>(true));
    auto* alert = new systray::NotificationWindow;
    alert->setAttribute(Qt::WA_DeleteOnClose, false);
    alert->SetText("The microphone is charging its bias; wait a moment before recording.");
    forms.emplace_back(alert);
    for (auto& form : forms) {
      form->show();
      QTest::qWait(20);
      QVERIFY(screenshots_->Save(form.get()));
    }
    QCOMPARE(static_cast<systray::AboutDialog*>(forms[0].get())->versionText(), QString("Version 1.0.0"));
    const systray::DialogRow rows[] = {
        {systray::kKindMic, "Jack has been configured for Microphone.", "Mic.jpg"},
        {systray::kKindBadMic, "Jack does not support Microphone.", "BadMic.jpg"},
        {systray::kKindHeadphones, "Jack has been configured for Headphones.", "HP.jpg"},
        {systray::kKindBadHeadphones, "Jack does not support Headphones.", "BadHP.jpg"},
        {systray::kKindSpeakers, "Jack has been configured for Speakers.", "Spkr.jpg"},
        {systray::kKindBadSpeakers, "Jack does not support Speakers.", "BadSpkr.jpg"},
        {systray::kKindLineIn, "Jack has been configured for LineIn.", "LineIn.jpg"},
    };
    for (const auto& row : rows) {
      JackEventDialog dialog(false, false);
      dialog.ShowRow(row, folder + "/" + row.picture);
      QVERIFY2(dialog.hasPicture(), row.picture);
      dialog.show();
      QTest::qWait(20);
      QVERIFY(screenshots_->Save(&dialog, QString("frmJackEvent-") + QString(row.picture).section('.', 0, 0)));
    }
  }

  // Last: the server killed under the program; it closes instead of hanging.
  void serverVanishingClosesTheProgram() {
    TestFolder folder({});
    StartTray(folder);
    const pid_t server = sandbox_.OwnerPid();
    QVERIFY(server > 0);
    ::kill(server, SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(under_->closeRequests >= 1, 5000);
    // A call after the server went fails instead of starting a new one or hanging.
    int32_t mode = 0;
    QVERIFY(!automation::Succeeded(under_->link.application().get_JackSenseMode(&mode)));
  }

 private:
  void StartTray(const TestFolder& folder) {
    under_ = std::make_unique<TrayUnderTest>(folder.dir(), screenshots_.get());
    QVERIFY(under_->tray->Start({}));
    QCOMPARE(under_->tray->progress(), 18);
    QVERIFY2(under_->boxes.shown.isEmpty(), qPrintable(under_->boxes.shown.join("\n")));
  }

  integration::BusSandbox& sandbox_;
  std::unique_ptr<ServerClient> client_;
  std::unique_ptr<frontend::Screenshots> screenshots_;
  std::unique_ptr<TrayUnderTest> under_;
};

}  // namespace systray_test

int main(int argc, char** argv) {
  frontend_test::RunOverBus(argc, argv, {}, [&](integration::BusSandbox& sandbox) {
    systray_test::SysTrayOverBus test(sandbox);
    return QTest::qExec(&test, argc, argv);
  });
}

#include "systray_bus_test.moc"
