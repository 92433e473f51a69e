/*
 * Builds a skin from a SkinLook. ColorsOf picks a base colour, either a fixed grey or an HSV
 * colour at the skin's wheel hue, and derives darker and lighter shades from it. StyleSheetOf
 * writes those shades, plus a hue-bar gradient, into a Qt style sheet. TintedPanel recolours the
 * grey panel picture by mapping each pixel's grey level through a 256-entry table in the skin's
 * hue. Grey looks leave the picture unchanged.
 */
#include "frontends/vexoeq/eq_skin.h"

#include <algorithm>

namespace vexoeq {

// The second modulo keeps negative input in 0..359. For example, -300 gives (230-300)%360 = -70,
// plus 360 gives 290. A skin hue of 150 gives 380%360 = 20.
int WheelHue(int skinHue) { return ((kColorSkinBaseHue + skinHue) % 360 + 360) % 360; }

SkinColors ColorsOf(const SkinLook& look) {
  SkinColors c;
  c.base = look.gray ? QColor(184, 188, 194) : QColor::fromHsv(WheelHue(look.hue), 80, 200);
  // QColor::darker(190) divides the HSV value by 1.9, and lighter(125) multiplies it by 1.25.
  c.dark = c.base.darker(190);
  c.light = c.base.lighter(125);
  c.text = QColor(24, 28, 34);
  return c;
}

QString StyleSheetOf(const SkinLook& look) {
  const SkinColors c = ColorsOf(look);
  const QString base = c.base.name();
  const QString dark = c.dark.name();
  const QString light = c.light.name();
  // mid is used by pressed buttons, text-box borders and the lower part of the vertical slider's
  // groove (%4 in the sheet).
  const QString mid = c.base.darker(130).name();
  const QString text = c.text.name();
  // The hue bar shows the colours it gives, from its top (0) down.
  QString wheel;
  // Seven stops at 0, 1/6 … 1, one every 60 skin degrees. Stop 6 lands on the same hue as stop 0,
  // so the bar's ends match.
  for (int stop = 0; stop <= 6; ++stop) {
    wheel += QString(", stop:%1 %2").arg(stop / 6.0, 0, 'f', 3).arg(QColor::fromHsv(WheelHue(stop * 60) % 360, 150, 220).name());
  }
  // %1 to %6 are base, dark, light, mid, text and wheel. wheel starts with ", stop:", so it
  // follows "y2:1" inside the scroll bar's gradient.
  return QString(R"(
QMenuBar { background: %1; color: %5; }
QMenuBar::item:selected { background: %3; }
QGroupBox { background: rgba(255, 255, 255, 60); border: 1px solid %2; border-radius: 6px;
            margin-top: 10px; font-weight: bold; color: %5; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; background: %1;
                   border: 1px solid %2; border-radius: 3px; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %1);
              border: 1px solid %2; border-radius: 4px; padding: 3px 8px; color: %5; }
QPushButton:hover { background: %3; }
QPushButton:pressed { background: %4; }
QLineEdit { background: #fbfbfb; border: 1px solid %4; border-radius: 2px; color: %5; padding: 0 2px; }
QComboBox { background: #fbfbfb; border: 1px solid %4; border-radius: 2px; color: %5; padding: 0 1px; font-size: 8pt; }
QLabel { color: %5; background: transparent; }
QSlider::groove:vertical { background: %2; width: 6px; border-radius: 3px; }
QSlider::sub-page:vertical { background: %2; border-radius: 3px; }
QSlider::add-page:vertical { background: %4; border-radius: 3px; }
QSlider::handle:vertical { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:0.5 %3, stop:1 %4);
                           border: 1px solid %2; height: 12px; margin: 0 -9px; border-radius: 3px; }
QSlider::groove:horizontal { background: %4; height: 4px; border-radius: 2px; }
QSlider::handle:horizontal { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ffffff, stop:1 %3);
                             border: 1px solid %2; width: 8px; margin: -5px 0; border-radius: 2px; }
QScrollBar:vertical { background: qlineargradient(x1:0, y1:0, x2:0, y2:1 %6);
                      width: 14px; border: 1px solid %2; border-radius: 3px; }
QScrollBar::handle:vertical { background: rgba(255, 255, 255, 200); border: 1px solid %2; min-height: 10px; border-radius: 2px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)")
      .arg(base, dark, light, mid, text, wheel);
}

QImage TintedPanel(const QImage& panel, const SkinLook& look) {
  // Returns the picture unchanged for grey or for a null picture, such as one that failed to load.
  if (look.gray || panel.isNull()) return panel;
  // Converting to RGB32 lets each scan line be read as an array of QRgb.
  QImage out = panel.convertToFormat(QImage::Format_RGB32);
  const int hue = WheelHue(look.hue);
  // Keep the drawing's light and shade; take the hue and some colour.
  QRgb table[256];
  // Brightness v is kept, while saturation falls as v rises: v=0 gives 150, and v=255 gives 150-85
  // = 65, within the clamp of 40..150.
  for (int v = 0; v < 256; ++v) table[v] = QColor::fromHsv(hue, std::clamp(150 - v / 3, 40, 150), v).rgb();
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // qGray gives a weighted grey level from 0 to 255, which indexes the table.
    for (int x = 0; x < out.width(); ++x) line[x] = table[qGray(line[x])];
  }
  return out;
}

}  // namespace vexoeq
