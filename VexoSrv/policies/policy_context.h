#pragma once

#include "VexoSrv/sensing/sensing_context.h"

namespace vexosrv {

// What the policies need from their owner: they act on jacks, pins and codecs
// through the services of the layers below (the dock's presence among them).
class PolicyContext : public SensingContext {};

}  // namespace vexosrv
