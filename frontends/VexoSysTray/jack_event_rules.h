#pragma once

#include <optional>

#include "frontends/VexoSysTray/device_counts.h"

namespace systray {

// Which change opened the jack-event dialog.
enum DialogKind {
  kKindMic = 1,
  kKindSpeakers = 2,
  kKindHeadphones = 3,
  kKindLineIn = 4,
  kKindBadMic = 5,
  kKindBadSpeakers = 6,
  kKindBadHeadphones = 7,
};

struct DialogRow {
  DialogKind kind;
  const char* text;
  const char* picture;  // a file of the program folder
};

// The dialog a change of counts asks for: the rows are checked in order and the last
// one that matches wins (a microphone plugged beside speakers shows the microphone).
std::optional<DialogRow> ChooseDialogRow(const DeviceCounts& before, const DeviceCounts& now);

// Whether the device that opened a dialog of `kind` was removed: its count fell.
bool DeviceOfKindRemoved(DialogKind kind, const DeviceCounts& before, const DeviceCounts& now);

struct TrayLook {
  const char* toolTip;
  const char* icon;  // a file of the program folder
};

// The tray icon and tool tip for the current mix of devices.
TrayLook ChooseTrayLook(const DeviceCounts& counts, bool fiveOneMode);

}  // namespace systray
