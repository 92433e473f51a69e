// Puts the user's equalizer and S/PDIF settings back into the driver, which all
// sessions share: through the engine when it can be created (it restores
// everything it owns), else through kreq's objects, and whatever kreq could not
// take on with the program's own band engine and S/PDIF restore.
#pragma once

#include "VexoMon/reapply_context.h"

namespace vexomon {

// Who did each half of a re-apply.
enum class Restorer { kServer, kLibrary, kBuiltIn };

struct ReapplyResult {
  Restorer spdif = Restorer::kBuiltIn;
  Restorer equalizer = Restorer::kBuiltIn;
};

ReapplyResult Reapply(ReapplyContext& context);

}  // namespace vexomon
