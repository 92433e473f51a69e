#pragma once

#include "VexoSrv/policies/policy_context.h"

namespace driver {
class CInterfaceBrivanorDriver;
}

namespace vexosrv {

// What the signal-processing controls need from their owner: the driver channel
// that carries their blocks, and the layers below.
class ControlsContext : public PolicyContext {
 public:
  // Null once the owner has let go of the driver.
  virtual driver::CInterfaceBrivanorDriver* Driver() = 0;
};

}  // namespace vexosrv
