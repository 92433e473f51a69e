/*
 * Pure lookup and layout helpers for the jack panel: device values map to chooser texts and back,
 * sensed devices and jack colours map to picture keys, and ArrangePanel turns the server's jack
 * list into rows and location groups. Out-of-range values give an empty string, or "Unknown" for
 * sense icons, rather than failing.
 */
#include "frontends/VexoIt/jack_rules.h"

#include <array>

namespace vexoit {

namespace {
// Indexed by the device value.
const std::array<const char*, 10> kDeviceTexts = {
    "Off",           "Mic In",           "Stereo L/R Out", "Headphone", "Stereo L/R In",
    "Surround L/R Out", "Center/LFE Out", "SPDIF In",       "SPDIF Out", "Aux In"};
// The order the chooser lists supported devices in (device values).
constexpr std::array<int, 9> kChooserOrder = {1, 4, 3, 2, 6, 5, 7, 8, 9};
const std::array<const char*, 10> kSenseKeys = {"Unknown", "None",     "Mic",       "Spkr",    "HP",
                                                "LineIn",  "Surround", "CenterLFE", "SpdifIn", "SpdifOut"};
const std::array<const char*, 11> kPlugKeys = {"black", "brown", "red",  "orange", "yellow", "green",
                                               "blue",  "violet", "gray", "white",  "pink"};
constexpr int kSpeakers = 2;   // jsSpkr
constexpr int kInternal = 2;   // jlMotherboard
}  // namespace

QString DeviceText(int device) {
  return device >= 0 && device < static_cast<int>(kDeviceTexts.size()) ? QString(kDeviceTexts[device]) : QString();
}

// The search is linear and exact; no entry is empty, so an empty text gives -1.
int DeviceForText(const QString& text) {
  for (size_t i = 0; i < kDeviceTexts.size(); ++i) {
    if (text == kDeviceTexts[i]) return static_cast<int>(i);
  }
  return -1;
}

QStringList ChooserEntries(int32_t supportedDevices) {
  // "Off" always comes first, whether or not bit 0 is set. Each other device value is tested as
  // its own bit: 6 sets bits 1 and 2, giving "Off", "Mic In", "Stereo L/R Out".
  QStringList entries{DeviceText(0)};
  for (int device : kChooserOrder) {
    if ((supportedDevices & (1 << device)) != 0) entries << DeviceText(device);
  }
  return entries;
}

QString SenseIconKey(bool autoConfigEnabled, int sensedDevice) {
  // The icon list starts at jsUnknown (-1); anything beyond it shows "Unknown".
  const int index = autoConfigEnabled ? sensedDevice + 1 : 1;
  return index >= 0 && index < static_cast<int>(kSenseKeys.size()) ? QString(kSenseKeys[index]) : QString("Unknown");
}

QString PlugColorKey(int color) {
  return color >= 0 && color < static_cast<int>(kPlugKeys.size()) ? QString(kPlugKeys[color]) : QString();
}

int AutoConfiguration(int sensedDevice, int defaultSpeakerMode) {
  // Only the speakers value is replaced; every other sensed value passes through unchanged.
  return sensedDevice == kSpeakers ? defaultSpeakerMode : sensedDevice;
}

PanelArrangement ArrangePanel(const std::vector<PanelJack>& jacks) {
  PanelArrangement out;
  int previousLocation = 0;
  // Hidden jacks take no row and leave previousLocation alone, so a group can continue across
  // them. The loop stops once nine rows are filled.
  for (size_t i = 0; i < jacks.size() && out.rows.size() < static_cast<size_t>(kPanelRows); ++i) {
    if (jacks[i].hidden) continue;
    const int row = static_cast<int>(out.rows.size());
    PanelRow shown{static_cast<int>(i), row == 0, 0};
    // Locations 1, 1, 2, 1 give group 0 for rows 0 to 1, group 1 for row 2 (not visible if 2 is
    // kInternal) and group 2 for row 3.
    if (row == 0) {
      out.groups.push_back({0, 0, true});
    } else if (jacks[i].location != previousLocation) {
      shown.labelShown = true;
      out.groups.push_back({row, row, jacks[i].location != kInternal});
    }
    shown.group = static_cast<int>(out.groups.size()) - 1;
    out.groups.back().lastRow = row;
    previousLocation = jacks[i].location;
    out.rows.push_back(shown);
  }
  return out;
}

}  // namespace vexoit
