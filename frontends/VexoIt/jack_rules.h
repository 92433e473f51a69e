#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace vexoit {

// The chooser's text for a device value 0..9; empty for anything else.
QString DeviceText(int device);
// The device value a chooser text stands for, -1 when none.
int DeviceForText(const QString& text);
// The chooser's entries for a jack: "Off", then each supported device in the
// order the panel lists them (inputs first, then outputs, then digital).
QStringList ChooserEntries(int32_t supportedDevices);

// The sense icon's key for a row: "None" unless automatic configuration is on,
// then the sensed device's (jsUnknown gives "Unknown").
QString SenseIconKey(bool autoConfigEnabled, int sensedDevice);
// The plug picture's key for a jack colour 0..10 ("black" .. "pink"); empty outside.
QString PlugColorKey(int color);

// The bits set in a jack's AutoConfigure when the user switches it to automatic:
// empty, microphone, speakers, headphones and the two digital devices.
inline constexpr int32_t kAutoConfigureBits = 399;
// What a jack switched to automatic is configured as: the sensed device, with
// speakers meaning the jack's own speaker mode.
int AutoConfiguration(int sensedDevice, int defaultSpeakerMode);

// The panel's arrangement of the shown jacks.
struct PanelJack {
  bool hidden = false;
  int location = 0;
};
struct PanelRow {
  int jack = 0;              // index in the server's Jacks collection
  bool labelShown = false;   // the row starts a location group
  int group = 0;             // which group frame holds it
};
struct PanelGroup {
  int firstRow = 0;
  int lastRow = 0;
  bool visible = true;       // internal jacks get no frame (except the first group)
};
struct PanelArrangement {
  std::vector<PanelRow> rows;
  std::vector<PanelGroup> groups;
};
inline constexpr int kPanelRows = 9;
// Shown jacks in the server's order, skipping hidden ones, at most nine rows; a
// change of location from the row above starts a new group.
PanelArrangement ArrangePanel(const std::vector<PanelJack>& jacks);

}  // namespace vexoit
