/*
 * Draws one jack as a 56×56 picture. The constructor fixes the size and hides the widget. SetColor
 * stores an index into the colour table and asks for a repaint. paintEvent draws a rounded panel,
 * a gradient ring in the chosen colour and a dark hole, or nothing at all while the index is
 * outside the table.
 */
#include "frontends/TinyQJ2/jack_plug.h"

#include <QPainter>
#include <QRadialGradient>
#include <array>

namespace tinyqj {

namespace {
// Black, brown, red, orange, yellow, green, blue, violet, grey, white, pink.
constexpr std::array<QRgb, 11> kColors{0xff202020, 0xff7a4a22, 0xffd22b2b, 0xfff08a1c, 0xfff2d21b, 0xff3fae49,
                                       0xff2f6fd0, 0xff8a4fc8, 0xff9a9a9a, 0xfff4f4f4, 0xfff29ac0};
}  // namespace

JackPlug::JackPlug(QWidget* parent) : QWidget(parent) {
  // The virtual call inside the constructor resolves to JackPlug's own sizeHint, so the fixed size
  // is 56×56.
  setFixedSize(sizeHint());
  // Stays hidden until the owner shows it.
  hide();
}

void JackPlug::SetColor(int jackColor) {
  color_ = jackColor;
  // update() schedules a repaint rather than painting at once.
  update();
}

void JackPlug::paintEvent(QPaintEvent*) {
  // color_ starts at -1, so a plug that is shown before SetColor is called paints nothing.
  if (color_ < 0 || color_ >= static_cast<int>(kColors.size())) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The 2 px inset keeps the 1 px border pen inside the widget.
  const QRectF panel = QRectF(rect()).adjusted(2, 2, -2, -2);
  p.setPen(QPen(QColor(0x8f, 0xa3, 0xba), 1));
  p.setBrush(QColor(0xe3, 0xe9, 0xf0));
  p.drawRoundedRect(panel, 8, 8);
  const QPointF centre = panel.center();
  // The coloured ring, lit from the top left.
  QRadialGradient ring(centre - QPointF(6, 6), 26);
  // The index was range-checked above, so the cast cannot go negative.
  const QColor colour = QColor::fromRgb(kColors[static_cast<size_t>(color_)]);
  ring.setColorAt(0, colour.lighter(140));
  ring.setColorAt(1, colour.darker(120));
  p.setPen(QPen(colour.darker(160), 1.2));
  p.setBrush(ring);
  p.drawEllipse(centre, 19, 19);
  // The socket's hole.
  QRadialGradient hole(centre, 9);
  hole.setColorAt(0, QColor(0x05, 0x05, 0x05));
  hole.setColorAt(1, QColor(0x3a, 0x3a, 0x3a));
  p.setPen(Qt::NoPen);
  p.setBrush(hole);
  p.drawEllipse(centre, 8, 8);
}

}  // namespace tinyqj
