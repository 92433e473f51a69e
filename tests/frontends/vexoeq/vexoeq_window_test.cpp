// The equalizer window on kreq (loaded from the build's program folder) and the
// simulator process: sliders, texts and presets reaching the simulated band
// table, the skin kept across a restart, the bands saved on close, fewer bands
// narrowing the window, the demonstration without a driver or without kreq, the
// driver stopping in the middle of a drag, and a second copy of the program.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "frontends/common/program_folder.h"
#include "frontends/common/screenshots.h"
#include "frontends/vexoeq/eq_rules.h"
#include "frontends/vexoeq/eq_window.h"
#include "tests/frontends/VexoSysTray/systray_fixture.h"
#include "tests/integration/harness/bus_sandbox.h"
#include "tests/support/temp_dir.h"
#include "tests/frontends/support/over_bus_main.h"

using systray_test::RecordingBoxes;
using vexoeq::Form1;

namespace vexoeq_test {

namespace {

struct Band {
  int hertz;
  double dB;
};

// The simulated driver's band table, as `ctl dump dsp` shows it.
std::vector<Band> Table(integration::BusSandbox& sandbox) {
  const QString dump = QString::fromStdString(sandbox.SimCtl({"dump", "dsp"}).out);
  const QString line = dump.section('\n', 0, 0);
  std::vector<Band> bands;
  static const QRegularExpression band(R"((\d+)Hz/(-?[\d.]+)dB)");
  auto it = band.globalMatch(line);
  while (it.hasNext()) {
    const auto m = it.next();
    bands.push_back({m.captured(1).toInt(), m.captured(2).toDouble()});
  }
  return bands;
}

void UseEnvironment(const integration::BusSandbox& sandbox) {
  for (const auto& [name, value] : sandbox.env()) qputenv(name.c_str(), QByteArray::fromStdString(value));
}

// Drags band `i`'s slider through `positions` with the mouse held, then lets go.
void Drag(Form1& window, int i, const std::vector<int>& positions) {
  QSlider* slider = window.eqCutSlider(i);
  slider->setSliderDown(true);
  for (int position : positions) slider->setSliderPosition(position);
  slider->setSliderDown(false);
}

}  // namespace

struct WindowUnderTest {
  explicit WindowUnderTest(const QString& folder, const char* library = "kreq")
      : window(vexoeq::VexoEqContext{frontend::ProgramFolder(folder), boxes, library}) {
    QObject::connect(&window, &Form1::closed, [this] { ++closes; });
    window.Start();
    window.show();
  }
  void Settle() {
    if (window.sender() != nullptr) window.sender()->Flush();
  }
  RecordingBoxes boxes;
  Form1 window;
  int closes = 0;
};

class VexoEqOnTheSimulator : public QObject {
  Q_OBJECT

 public:
  explicit VexoEqOnTheSimulator(integration::BusSandbox& sandbox) : sandbox_(sandbox) {}

 private Q_SLOTS:
  void initTestCase() {
    screenshots_ = std::make_unique<frontend::Screenshots>("vexoeq", VEXO_SCREENSHOT_DIR);
  }

  // Ten bands from the driver, their start frequencies and shapes sent to it.
  void startsOnTheSimulatedEqualizer() {
    WindowUnderTest under(bin_);
    QVERIFY2(!under.window.demo(), under.window.device().why().c_str());
    QCOMPARE(under.window.bands(), 10);
    QCOMPARE(under.window.windowTitle(), QString("Brivanor Graphic EQ"));
    QCOMPARE(under.window.Frame2()->title(), QString("Graphic EQ"));
    QCOMPARE(under.window.Frame1()->title(), QString("Presets"));
    QCOMPARE(under.window.Frame3()->title(), QString("Main"));
    under.Settle();
    const std::vector<int> expected{31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    const std::vector<Band> table = Table(sandbox_);
    QVERIFY(table.size() >= 10);
    for (int i = 0; i < 10; ++i) {
      QCOMPARE(under.window.EQBandLabel(i)->text(), QString("%1 Hz").arg(expected[i]));
      QCOMPARE(under.window.eqFreqText(i)->text(), QString::number(expected[i]));
      QCOMPARE(table[i].hertz, expected[i]);
      QVERIFY(under.window.eqCutSlider(i)->isVisible());
    }
    QCOMPARE(under.window.eqBandFilterType(0)->currentText(), QString("Lo Shelf"));
    QCOMPARE(under.window.eqBandFilterType(5)->currentText(), QString("Band"));
    QCOMPARE(under.window.eqBandFilterType(9)->currentText(), QString("Hi Shelf"));
    QCOMPARE(under.window.eqBandText(0)->text(), QString("1.00"));
    QCOMPARE(under.window.eqBandText(5)->text(), QString("2.00"));
    QCOMPARE(under.window.eqBandFilterType(5)->count(), 4);
    QCOMPARE(under.window.Command1(0)->text(), QString("Bass Boost"));
    QCOMPARE(under.window.Command1(3)->text(), QString("Pop"));
    QCOMPARE(under.window.menuSkin(1)->text(), QString("Gray"));
  }

  // A drag, a released slider and a typed gain each reach the simulated table.
  void sliderMovedReachesTheTable() {
    WindowUnderTest under(bin_);
    QVERIFY(!under.window.demo());
    // While held, the text shows whole decibels; let go, the exact position.
    std::vector<int> path;
    for (int p = 0; p >= -57; --p) path.push_back(p);
    under.window.eqCutSlider(3)->setSliderDown(true);
    for (int p : path) under.window.eqCutSlider(3)->setSliderPosition(p);
    QCOMPARE(under.window.eqCutText(3)->text(), QString("-6.0"));
    under.window.eqCutSlider(3)->setSliderPosition(-57);
    under.window.eqCutSlider(3)->setSliderDown(false);
    QCOMPARE(under.window.eqCutText(3)->text(), QString("-5.7"));
    under.Settle();
    QCOMPARE(Table(sandbox_)[3].dB, -5.7);

    // Typed: held to +9 and -20 dB; letters change nothing.
    under.window.eqCutText(6)->setText("15");
    QCOMPARE(under.window.eqCutText(6)->text(), QString("9.0"));
    QCOMPARE(under.window.eqCutSlider(6)->value(), 90);
    under.window.eqCutText(7)->setText("-25");
    QCOMPARE(under.window.eqCutText(7)->text(), QString("-20.0"));
    under.Settle();
    QCOMPARE(Table(sandbox_)[6].dB, 9.0);
    QCOMPARE(Table(sandbox_)[7].dB, -20.0);
    under.window.eqCutText(6)->setText("loud");
    QCOMPARE(under.window.eqCutSlider(6)->value(), 90);
    // Zero typed in any form goes out (a slider let go at 0 shows "0.0").
    Drag(under.window, 6, {50, 20, 0});
    QCOMPARE(under.window.eqCutText(6)->text(), QString("0.0"));
    under.Settle();
    QCOMPARE(Table(sandbox_)[6].dB, 0.0);

    // Frequency typed and slid.
    under.window.eqFreqText(4)->setText("640");
    QCOMPARE(under.window.EQBandLabel(4)->text(), QString("640 Hz"));
    under.window.eqFreqSlider(5)->setValue(1200);
    QCOMPARE(under.window.eqFreqText(5)->text(), QString("1200"));
    under.window.eqBandSlider(5)->setValue(150);
    QCOMPARE(under.window.eqBandText(5)->text(), QString("1.50"));
    under.Settle();
    QCOMPARE(Table(sandbox_)[4].hertz, 640);
    QCOMPARE(Table(sandbox_)[5].hertz, 1200);
    QVERIFY(under.window.sender()->counts().failed == 0);
  }

  // Each preset sets every band; Reset puts them all at 0 dB.
  void presetsSetAllBandsAndResetClearsThem() {
    WindowUnderTest under(bin_);
    for (int k = 0; k < 4; ++k) {
      under.window.Command1(k)->click();
      under.Settle();
      const std::vector<int> gains = vexoeq::PresetGains(k, 10);
      const std::vector<Band> table = Table(sandbox_);
      for (int i = 0; i < 10; ++i) {
        const int shown = std::max(gains[i], -20);
        QCOMPARE(table[i].dB, static_cast<double>(shown));
        QCOMPARE(under.window.eqCutSlider(i)->value(), shown * 10);
      }
      if (k == 0) QVERIFY(screenshots_->Save(&under.window, "Form1-bass-boost"));
    }
    under.window.Reset()->click();
    under.Settle();
    for (const Band& band : Table(sandbox_)) QCOMPARE(band.dB, 0.0);
    for (int i = 0; i < 10; ++i) QCOMPARE(under.window.eqCutText(i)->text(), QString("0.0"));
  }

  // The skin chosen is stored and comes back with the next start; closing saves
  // the bands, which the next start loads.
  void skinAndBandsSurviveARestart() {
    {
      WindowUnderTest under(bin_);
      QCOMPARE(under.window.skinIndex(), 1);  // nothing stored yet: grey
      QVERIFY(under.window.appliedLook().gray);
      QVERIFY(under.window.menuSkin(1)->isChecked());
      under.window.Command1(1)->click();  // Rock: for the screenshots and the save
      QVERIFY(screenshots_->Save(&under.window, "Form1-gray"));
      under.window.menuSkin(2)->trigger();
      QCOMPARE(under.window.appliedLook().hue, 0);
      QVERIFY(!under.window.appliedLook().gray);
      QVERIFY(screenshots_->Save(&under.window, "Form1-blue"));
      under.window.menuSkin(3)->trigger();
      QVERIFY(under.window.menuSkin(3)->isChecked());
      QVERIFY(!under.window.menuSkin(2)->isChecked());
      QCOMPARE(under.window.appliedLook().hue, 150);
      QVERIFY(screenshots_->Save(&under.window, "Form1-brown"));
      // The hue bar: the colour skin live, its number beside it.
      under.window.vsColor()->setValue(220);
      QCOMPARE(under.window.txtColor()->text(), QString("220"));
      QCOMPARE(under.window.appliedLook().hue, 220);
      QVERIFY(screenshots_->Save(&under.window, "Form1-hue-220"));
      under.window.menuSkin(3)->trigger();
      under.window.Exit()->click();
      QCOMPARE(under.closes, 1);
    }
    // Another equalizer state in the driver, so that the saved bands must come
    // from the settings.
    {
      WindowUnderTest under(bin_);
      QCOMPARE(under.window.skinIndex(), 3);
      QVERIFY(under.window.menuSkin(3)->isChecked());
      QCOMPARE(under.window.appliedLook().hue, 150);
      const std::vector<int> rock = vexoeq::PresetGains(1, 10);
      for (int i = 0; i < 10; ++i) QCOMPARE(under.window.eqCutSlider(i)->value(), rock[i] * 10);
      under.window.menuSkin(1)->trigger();
      QVERIFY(under.window.appliedLook().gray);
      under.window.Reset()->click();
      under.window.close();
    }
  }

  // The driver stops answering in the middle of a drag: the window goes on, the
  // failures are counted, and it closes.
  void driverFailingMidDrag() {
    WindowUnderTest under(bin_);
    QVERIFY(!under.window.demo());
    under.Settle();
    QSlider* slider = under.window.eqCutSlider(2);
    slider->setSliderDown(true);
    for (int p = 0; p <= 40; p += 2) slider->setSliderPosition(p);
    QCOMPARE(sandbox_.SimCtl({"stop"}).exitCode, 0);
    for (int p = 40; p >= -120; p -= 2) {
      slider->setSliderPosition(p);
      QCoreApplication::processEvents();
    }
    slider->setSliderDown(false);
    QCOMPARE(under.window.eqCutText(2)->text(), QString("-12.0"));
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    under.Settle();
    QVERIFY(under.window.sender()->counts().failed > 0);
    QCOMPARE(sandbox_.SimCtl({"resume"}).exitCode, 0);
    under.window.close();
    QCOMPARE(under.closes, 1);
  }

  // Without a driver: ten bands, marked as a demonstration, nothing sent.
  void demonstrationWithoutADriver() {
    const std::vector<Band> before = Table(sandbox_);
    test_support::TempDir empty("vexoeq-nodev-");
    const QByteArray devices = qgetenv("KDRV22A_DEVICE_DIR");
    qputenv("KDRV22A_DEVICE_DIR", QByteArray::fromStdString(empty.path().string()));
    {
      WindowUnderTest under(bin_);
      QVERIFY(under.window.demo());
      QVERIFY(under.window.connectResult() != 0);
      QCOMPARE(under.window.bands(), 10);
      QCOMPARE(under.window.Frame2()->title(), QString("Graphic EQ - DEMO MODE"));
      QVERIFY(under.window.sender() == nullptr);
      under.window.Command1(0)->click();
      QCOMPARE(under.window.eqCutText(0)->text(), QString("9.0"));
      // Held, the slider goes in whole decibels; let go where it stands.
      Drag(under.window, 4, {10, 30, 44});
      QCOMPARE(under.window.eqCutText(4)->text(), QString("4.0"));
      QCOMPARE(under.window.eqCutSlider(4)->value(), 40);
      QVERIFY(screenshots_->Save(&under.window, "Form1-demo"));
      under.window.close();
    }
    qputenv("KDRV22A_DEVICE_DIR", devices);
    const std::vector<Band> after = Table(sandbox_);
    QCOMPARE(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) QCOMPARE(after[i].dB, before[i].dB);
  }

  // Without kreq in the program folder: the same demonstration.
  void demonstrationWithoutKreq() {
    test_support::TempDir folder("vexoeq-nolib-");
    WindowUnderTest under(QString::fromStdString(folder.path().string()));
    QVERIFY(under.window.demo());
    QVERIFY(QString::fromStdString(under.window.device().why()).contains("libkreq.so"));
    QCOMPARE(under.window.Frame2()->title(), QString("Graphic EQ - DEMO MODE"));
    under.window.eqCutText(1)->setText("3");
    QCOMPARE(under.window.eqCutSlider(1)->value(), 30);
    under.window.close();
  }

  // A driver with six bands: bands 6..9 hidden, the window four columns narrower.
  void sixBandsNarrowTheWindow() {
    int tenWide = 0;
    {
      WindowUnderTest under(bin_);
      tenWide = under.window.width();
      under.window.close();
    }
    integration::BusSandbox six;
    std::string board = integration::BusSandbox::ReadFile(integration::BusSandbox::SourceDir() + "/boards/default.json");
    const std::string from = "\"eqBands\": 10";
    board.replace(board.find(from), from.size(), "\"eqBands\": 6");
    const std::string path = six.dir() + "/six-bands.json";
    std::ofstream(path) << board;
    six.InstallBoard(path);
    six.StartSimulator(path);
    UseEnvironment(six);
    {
      WindowUnderTest under(bin_);
      QVERIFY2(!under.window.demo(), under.window.device().why().c_str());
      QCOMPARE(under.window.bands(), 6);
      for (int i = 0; i < 10; ++i) {
        QCOMPARE(under.window.eqCutSlider(i)->isHidden(), i >= 6);
        QCOMPARE(under.window.eqCutText(i)->isHidden(), i >= 6);
        QCOMPARE(under.window.EQBandLabel(i)->isHidden(), i >= 6);
      }
      QCOMPARE(under.window.width(), tenWide - 4 * Form1::kColumn);
      QCOMPARE(under.window.EQBandLabel(5)->text(), QString("16000 Hz"));
      under.window.Command1(0)->click();
      under.Settle();
      const std::vector<int> gains = vexoeq::PresetGains(0, 6);
      const std::vector<Band> table = Table(six);
      for (int i = 0; i < 6; ++i) QCOMPARE(table[i].dB, static_cast<double>(gains[i]));
      QVERIFY(screenshots_->Save(&under.window, "Form1-six-bands"));
      under.window.close();
    }
    UseEnvironment(sandbox_);
  }

  // The program itself: a second start finds the first and ends.
  void secondCopyEnds() {
    const pid_t first = sandbox_.Spawn({"env", "QT_QPA_PLATFORM=offscreen", integration::BusSandbox::BinDir() + "/vexoeq"});
    QTRY_VERIFY_WITH_TIMEOUT(sandbox_.OwnerPid("com.brivanor.vexoeq") != 0, 10000);
    const pid_t second = sandbox_.Spawn({"env", "QT_QPA_PLATFORM=offscreen", integration::BusSandbox::BinDir() + "/vexoeq"});
    QVERIFY(integration::BusSandbox::WaitForExit(second, std::chrono::seconds(10)));
    QVERIFY(integration::BusSandbox::Alive(first));
    ::kill(first, SIGTERM);
    QVERIFY(integration::BusSandbox::WaitForExit(first, std::chrono::seconds(10)));
  }

 private:
  integration::BusSandbox& sandbox_;
  const QString bin_ = QString::fromStdString(integration::BusSandbox::BinDir());
  std::unique_ptr<frontend::Screenshots> screenshots_;
};

}  // namespace vexoeq_test

int main(int argc, char** argv) {
  // The window's own look is under test: no suite skin on top.
  frontend_test::RunOverBus(argc, argv, {.skin = false}, [&](integration::BusSandbox& sandbox) {
    vexoeq_test::UseEnvironment(sandbox);
    vexoeq_test::VexoEqOnTheSimulator test(sandbox);
    return QTest::qExec(&test, argc, argv);
  });
}

#include "vexoeq_window_test.moc"
