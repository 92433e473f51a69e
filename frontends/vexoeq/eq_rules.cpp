/*
 * Implements the window's rules as stateless functions. PresetGains evaluates a quartic curve at
 * evenly spaced points, and StartFrequencies and StartShapeOf give each band's initial values.
 * Typed text goes through LeadingNumber, which extracts the number the text begins with, then
 * through ScaledValueFromText or FrequencyFromText, which round it and clamp it to slider units.
 * The Format functions turn values back into the text the window shows. SkinLookOf maps a menu
 * index to a look.
 */
#include "frontends/vexoeq/eq_rules.h"

#include <algorithm>
#include <cmath>

namespace vexoeq {

std::vector<int> PresetGains(int preset, int bands) {
  std::vector<int> gains;
  // A preset out of range, or zero or negative bands, gives an empty vector.
  if (preset < 0 || preset >= static_cast<int>(kPresets.size()) || bands <= 0) return gains;
  const PresetCurve& c = kPresets[static_cast<size_t>(preset)];
  // One band has no curve to walk along: it takes the curve's start.
  const double step = bands > 1 ? 4.0 / (bands - 1) : 0.0;
  // With 10 bands the step is 4/9. For Bass Boost, band 0 (x=0) gives 9, and band 9 (x=4) gives
  // -416+816-446+39+9 = 2.
  for (int band = 0; band < bands; ++band) {
    const double x = step * band;
    // The polynomial is evaluated in Horner form.
    double dB = (((c.c4 * x + c.c3) * x + c.c2) * x + c.c1) * x + c.c0;
    dB = std::clamp(dB, -30.0, 9.0);
    // floor rounds toward negative infinity, so -2.3 dB becomes -3.
    gains.push_back(static_cast<int>(std::floor(dB)));
  }
  return gains;
}

std::vector<int> StartFrequencies(int bands) {
  if (bands <= 0) return {};
  std::vector<int> frequencies(static_cast<size_t>(bands));
  // nearbyint rounds half to even under the default rounding mode.
  const double divisor = std::max(1.0, std::nearbyint(20.0 / bands));
  double frequency = 16000;
  for (int band = bands - 1; band >= 0; --band) {
    frequencies[static_cast<size_t>(band)] = static_cast<int>(frequency);
    frequency = std::nearbyint(frequency / divisor);
  }
  return frequencies;
}

StartShape StartShapeOf(int band, int bands) {
  // Band 0 is tested first, so a single band gets Lo Shelf.
  if (band == 0) return {"Lo Shelf", 1.0};
  if (band == bands - 1) return {"Hi Shelf", 1.0};
  return {"Band", 2.0};
}

std::optional<double> LeadingNumber(const QString& text) {
  const QString s = text.trimmed();
  qsizetype i = 0;
  // Scans an optional sign, whole digits, then an optional fraction. "12 dB" stops at the space
  // with 2 digits, and "-." has 0 digits.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const qsizetype digitsFrom = i;
  while (i < s.size() && s[i].isDigit()) ++i;
  qsizetype digits = i - digitsFrom;
  if (i < s.size() && s[i] == '.') {
    ++i;
    const qsizetype fractionFrom = i;
    while (i < s.size() && s[i].isDigit()) ++i;
    digits += i - fractionFrom;
  }
  if (digits == 0) return std::nullopt;
  // An exponent counts only when digits follow it ("1e" is 1).
  qsizetype end = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    qsizetype j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const qsizetype expFrom = j;
    while (j < s.size() && s[j].isDigit()) ++j;
    // "1e5x" ends after the 5 and reads as 100000. "1e" and "1e+" end before the e.
    if (j > expFrom) end = j;
  }
  bool ok = false;
  // Only the scanned prefix is converted, so any trailing text such as units is ignored.
  const double value = s.left(end).toDouble(&ok);
  // Values like "1e999" that do not fit a finite double give nullopt.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> ScaledValueFromText(const QString& text, double scale, int min, int max) {
  const std::optional<double> value = LeadingNumber(text);
  if (!value) return std::nullopt;
  // For example, "3.25" with scale 10 gives 32.5, which rounds to 32 (ties to even). A typed -25
  // gives -250, which is held to -200.
  const double scaled = std::clamp(std::nearbyint(*value * scale), static_cast<double>(min), static_cast<double>(max));
  return static_cast<int>(scaled);
}

std::optional<int> FrequencyFromText(const QString& text, int min, int max) {
  // A one-character text such as "5" gives nullopt.
  if (text.size() < 2) return std::nullopt;
  const std::optional<double> value = LeadingNumber(text);
  // A value of 0.4 passes the zero test, rounds to 0, and is then held to min.
  if (!value || *value == 0) return std::nullopt;
  const double held = std::clamp(std::nearbyint(*value), static_cast<double>(min), static_cast<double>(max));
  return static_cast<int>(held);
}

QString FormatGain(double dB) {
  QString text = QString::number(dB, 'f', 1);
  // A small negative value such as -0.04 formats as "-0.0" and is shown as "0.0".
  return text == "-0.0" ? "0.0" : text;
}

QString FormatFrequency(int hertz) { return QString::number(hertz); }

QString FormatBandwidth(double width) {
  QString text = QString::number(width, 'f', 2);
  return text == "-0.00" ? "0.00" : text;
}

QString FrequencyLabel(int hertz) { return QString::number(hertz) + " Hz"; }

// For example, 35 tenths is 3.5, which rounds to 4 and shows "4.0". 25 tenths rounds to 2 (ties to
// even) and shows "2.0".
QString DragGainText(int tenths) { return FormatGain(std::nearbyint(tenths / 10.0)); }

// Uses up to 10 significant digits with no trailing zeros, so 3 gives "3".
QString PlainNumber(double value) { return QString::number(value, 'g', 10); }

SkinLook SkinLookOf(int index) {
  switch (index) {
    case 1:
      return {true, true, 0};
    case 2:
      return {true, false, 0};
    case 3:
      return {true, false, 150};
    default:
      // Any other index gives valid=false, which the window reports as an error.
      return {};
  }
}

}  // namespace vexoeq
