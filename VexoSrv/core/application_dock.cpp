// The BIOS status word behind docking and the jack-presence lines.
#include "VexoSrv/core/application.h"
#include "automation/status.h"
#include "driver/command_set.h"

namespace vexosrv {

using automation::S_OK;
using automation::Status;

// A failed read counts as undocked, and the driver's nonzero error is returned as the Status
// itself.
Status Application::do_get_DockPresent(int32_t* value) {
  uint16_t word = 0;
  const int error = registers_.ReadBiosWord(&word);
  dockPresent_ = error == 0 && driver::IsDocked(word) ? 1 : 0;
  *value = dockPresent_;
  return error == 0 ? S_OK : static_cast<Status>(error);
}

// The read's error is dropped; on failure the word stays 0, and the caller still gets S_OK.
Status Application::do_get_MJSense(int16_t* value) {
  uint16_t word = 0;
  registers_.ReadBiosWord(&word);
  *value = static_cast<int16_t>(word);
  return S_OK;
}

}  // namespace vexosrv
