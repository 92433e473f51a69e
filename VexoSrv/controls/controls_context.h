#pragma once

#include <chrono>

#include "VexoSrv/controls/eq_band_table.h"
#include "VexoSrv/policies/policy_context.h"

namespace driver {
class CInterfaceBrivanorDriver;
}

namespace settings {
class Store;
}

namespace vexosrv {

// What the signal-processing controls need from their owner: the driver channel
// that carries their blocks, the settings store their presets live in, the
// equalizer's band table, the owner's equalizer, the pause before an equalizer
// request, and the layers below.
class ControlsContext : public PolicyContext {
 public:
  // Null once the owner has let go of the driver.
  virtual driver::CInterfaceBrivanorDriver* Driver() = 0;
  // The settings store (key handles, batches of values); null once the owner has gone.
  virtual settings::Store* SettingsStore() = 0;
  // The one band table of the owner, shared by its equalizer and every band.
  virtual EqBandTable& EqTable() = 0;
  // The owner's equalizer, or null.
  virtual automation::Ref<IEQ> EQ() = 0;
  // Waits before an equalizer request (the driver needs the gap); tests pass a
  // pause that only records.
  virtual void Pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace vexosrv
