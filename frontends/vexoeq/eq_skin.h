// The window's two skins: grey, and the colour skin in any hue (0..360). Each is
// the panel picture (our drawing, grey) tinted to the skin's colour and a style
// sheet for the frames, sliders, buttons and texts in matching shades.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "frontends/vexoeq/eq_rules.h"

namespace vexoeq {

struct SkinColors {
  QColor base;   // frames and buttons
  QColor dark;   // borders, the sliders' grooves
  QColor light;  // the sliders' handles, highlights
  QColor text;
};

// The colour skin's hue 0 is its blue; the hue turns from there, so 150 is its
// brown. The hue on the colour wheel for a skin hue:
inline constexpr int kColorSkinBaseHue = 230;
int WheelHue(int skinHue);

SkinColors ColorsOf(const SkinLook& look);
QString StyleSheetOf(const SkinLook& look);
// `panel` (grey) coloured for the skin: unchanged for grey.
QImage TintedPanel(const QImage& panel, const SkinLook& look);

}  // namespace vexoeq
