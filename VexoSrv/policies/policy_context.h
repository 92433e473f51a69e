#pragma once

#include "VexoSrv/sensing/sensing_context.h"

namespace vexosrv {

// What the policies need from their owner: they act on jacks, pins and codecs
// through the services of the layers below.
class PolicyContext : public SensingContext {
 public:
  // Whether the dock is attached, from the BIOS status word.
  virtual bool DockPresent() = 0;
};

}  // namespace vexosrv
