// The tray icon in a real tray: under Xvfb with a tray host (run_under_tray_host.sh
// starts both), the icon gets its place in the tray and changes with the devices.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

#include "tests/frontends/VexoSysTray/systray_fixture.h"
#include "tests/frontends/support/over_bus_main.h"

using namespace vexosrv;

namespace systray_test {

class TrayHostTest : public QObject {
  Q_OBJECT

 public:
  explicit TrayHostTest(integration::BusSandbox& sandbox) : sandbox_(sandbox) {}

 private Q_SLOTS:
  void iconSitsInTheTrayAndFollowsTheDevices() {
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    ServerClient client(sandbox_.busAddress());
    QCOMPARE(client.application.put_JackSenseMode(systray::SysTray::kUpdateIcon), automation::S_OK);
    for (int jack = 0; jack < 6; ++jack) QCOMPARE(client.Jack(jack).put_Notify(jack < 4 ? jsbmAllOff : jsbmAll), automation::S_OK);
    proxy::Jack jack = client.Jack(4);
    QCOMPARE(jack.put_AutoConfigure(jsbmAllOff), automation::S_OK);
    QCOMPARE(jack.put_Configuration(jsHeadphone), automation::S_OK);

    TestFolder folder({});
    frontend::Screenshots screenshots("VexoSysTray", VEXO_SCREENSHOT_DIR);
    TrayUnderTest under(folder.dir(), &screenshots);
    QVERIFY(under.tray->Start({}));
    QSystemTrayIcon* icon = under.tray->trayIcon();
    QVERIFY(icon != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(icon->geometry().width() > 0, 10000);  // its place in the tray
    QTest::qWait(300);
    // Only the tray changes on this screen, so whole screens are compared.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage logo = screen->grabWindow(0).toImage();
    logo.save(QString(VEXO_SCREENSHOT_DIR) + "/VexoSysTray-tray-host-logo.png");

    QCOMPARE(sandbox_.SimCtl({"plug", "4", "headphone"}).exitCode, 0);
    QCOMPARE([&] { proxy::VexoSrvCP events; (void)client.application.get_VexoSrvCP(&events); return events.SendJackChange(0, 4, jsHeadphone); }(),
             automation::S_OK);
    QTRY_COMPARE(under.tray->iconFile(), QString("HP.ico"));
    QTest::qWait(300);
    const QImage headphones = screen->grabWindow(0).toImage();
    headphones.save(QString(VEXO_SCREENSHOT_DIR) + "/VexoSysTray-tray-host-headphones.png");
    QVERIFY(!logo.isNull());
    QVERIFY(logo != headphones);  // the tray shows the new icon
    QCOMPARE(icon->toolTip(), QString("Jack has been configured for Headphones."));
    sandbox_.SimCtl({"unplug", "4"});
  }

 private:
  integration::BusSandbox& sandbox_;
};

}  // namespace systray_test

int main(int argc, char** argv) {
  // On the tray host's display, without the skin: the icon is what is compared.
  frontend_test::RunOverBus(argc, argv, {.offscreen = false, .skin = false}, [&](integration::BusSandbox& sandbox) {
    systray_test::TrayHostTest test(sandbox);
    return QTest::qExec(&test, argc, argv);
  });
}

#include "tray_host_test.moc"
