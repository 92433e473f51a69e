// The equalizer window's rules as plain functions: the preset curves, the band
// frequencies and bandwidths it starts with, how the typed texts are read and
// shown, and which look each skin index gives.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vexoeq {

inline constexpr int kMaxBands = 10;
// The gain slider in tenths of a dB: +9.0 at the top, -20.0 at the bottom.
inline constexpr int kGainTop = 90;
inline constexpr int kGainBottom = -200;
// The frequency slider in Hz and the bandwidth slider in hundredths; they hold
// every value the window starts with (31..16000 Hz, 1.00 and 2.00).
inline constexpr int kFrequencyMin = 20;
inline constexpr int kFrequencyMax = 20000;
inline constexpr int kBandwidthMin = 10;
inline constexpr int kBandwidthMax = 400;

// Gain in dB of band i: c4·x⁴ + c3·x³ + c2·x² + c1·x + c0, x = 4·i/(bands − 1).
struct PresetCurve {
  const char* caption;
  double c4, c3, c2, c1, c0;
};
inline constexpr std::array<PresetCurve, 4> kPresets{{
    {"Bass Boost", -1.625, 12.75, -27.875, 9.75, 9},
    {"Rock", -1.583, 11.833, -23.917, 6.667, 7},
    {"Classic", -1.375, 10.25, -22.625, 13.75, 0},
    {"Pop", -1.0, 6.333, -11.0, 5.667, -2},
}};

// The whole-dB gains preset `preset` gives bands 0..bands-1 (the curve held to
// -30..+9 and rounded down; the gain text then holds it to -20..+9).
std::vector<int> PresetGains(int preset, int bands);

// The centre frequencies the window starts with, band 0 (lowest) first: 16000 Hz
// for the highest band, each lower one the higher divided by the whole number
// nearest to 20 / bands (ties to even at every step).
std::vector<int> StartFrequencies(int bands);

// The filter type and bandwidth a band starts with: the lowest band a low shelf,
// the highest (when not also the lowest) a high shelf, both 1.0; the rest 2.0.
struct StartShape {
  const char* type;
  double bandwidth;
};
StartShape StartShapeOf(int band, int bands);
inline constexpr std::array<const char*, 4> kFilterTypes{"Band", "Lo Shelf", "Hi Shelf", "Disable"};

// The number a text starts with, read as the user typed it ("12 dB" is 12,
// "-0.5" is -0.5); nullopt when the text does not start with one (letters, "",
// "-", ".").
std::optional<double> LeadingNumber(const QString& text);

// A typed gain or bandwidth: the value times `scale`, rounded to a whole slider
// step and held to min..max; nullopt when the text holds no number.
std::optional<int> ScaledValueFromText(const QString& text, double scale, int min, int max);
// A typed frequency: held to min..max; nullopt for no number, zero, or a text
// shorter than two characters.
std::optional<int> FrequencyFromText(const QString& text, int min, int max);

QString FormatGain(double dB);           // "#0.0"
QString FormatFrequency(int hertz);      // "####0"
QString FormatBandwidth(double width);   // "#0.00"
QString FrequencyLabel(int hertz);       // "1000 Hz"
// What the gain text shows while the slider is being dragged: the whole dB
// nearest to the slider's position.
QString DragGainText(int tenths);
// A number as the program writes it into a text for the text to apply: "3",
// "-2.5", "0".
QString PlainNumber(double value);

// The look a skin index gives: 1 grey, 2 the colour skin at hue 0, 3 at hue 150.
struct SkinLook {
  bool valid = false;
  bool gray = false;
  int hue = 0;
};
SkinLook SkinLookOf(int index);
inline constexpr int kHueMax = 360;

}  // namespace vexoeq
