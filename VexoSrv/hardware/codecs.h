#pragma once

#include "VexoSrv/VexoSrv_interfaces.h"
#include "automation/collection.h"

namespace vexosrv {

// The codecs the Application found, in codec-index order.
class Codecs final : public automation::Collection<ICodecs, ICodec> {};

}  // namespace vexosrv
