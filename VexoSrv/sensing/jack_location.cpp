// The text front ends show for where a socket is: the board's own panel label
// when the installation stored one, else the built-in name of the location.
#include <array>
#include <string>

#include "VexoSrv/sensing/jack.h"

namespace vexosrv {

using automation::S_OK;
using automation::Status;

namespace {

constexpr const char* kPanelLabelsKey = "JackSense2\\PanelLabels";
// Labels longer than this are not the board's: the built-in one is shown instead.
constexpr int32_t kMaxLabelBytes = 64;
constexpr std::array<const char*, 8> kBuiltInLabels = {
    "Rear Panel", "Front Panel", "Internal", "Dock", "Reserved1", "Reserved2", "Reserved3", "Reserved4",
};

}  // namespace

Status Jack::do_get_LocationString(std::string* value) {
  const int slot = static_cast<int>(location_) & 7;
  std::string label;
  if (context_->ReadSettingText(kRegHKLM, kPanelLabelsKey, "Panel" + std::to_string(slot), kMaxLabelBytes, &label)) {
    *value = label;
  } else {
    *value = kBuiltInLabels[static_cast<size_t>(slot)];
  }
  return S_OK;
}

}  // namespace vexosrv
